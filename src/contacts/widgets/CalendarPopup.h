#pragma once
#include <QString>

class QComboBox;

// Fills a pop-up with the user's calendars, in their colours; an item's data
// is its tag, its place in the pop-up. keepFirst keeps the pop-up's first item
// (a "none" entry). Selects the calendar titled `selected` (else the tag 0).
// Without access the pop-up is disabled, says why in its tool tip, and the
// answer is true.
bool fillCalendarPopup(QComboBox* popup, const QString& selected, bool keepFirst);
