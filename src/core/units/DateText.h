#pragma once
#include "core/values/Date.h"

#include <QString>
#include <cstdint>
#include <optional>

// Dates and times as text, in German whatever the system is set to.
// Date styles: 0 none, 1 short "19.12.26", 2 medium "19.12.2026",
// 3 long "19. Dezember 2026", 4 full "Samstag, 19. Dezember 2026",
// 5 day and month "19.12.", 6 "19Jxth December 2026" (the "Jx" marks the
// suffix for the form texts). Nil and 1904-01-01 give an empty text.
QString dateText(const std::optional<Date>& d, int style);
// Time style = style + 1: 0 "10:00", 1 "10:00:00", 2 "10:00:00 MEZ",
// 3 "10:00:00 Mitteleuropäische Normalzeit"; -1 and nil give an empty text.
QString timeText(const std::optional<Date>& d, int style);
QString dayNumberText(int64_t day, int style);
QString macSecondsDateText(int64_t seconds, int style);
QString macSecondsTimeText(int64_t seconds, int style);
// "1Jxst" ... "31Jxst"; empty outside 1 ... 31.
QString ordinalDayText(int day);
