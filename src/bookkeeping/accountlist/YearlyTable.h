#pragma once
#include "core/files/IoResult.h"
#include "core/units/PeriodChoice.h"

#include <QString>
#include <vector>

class Books;

// The yearly table of the marked accounts: a header line "Jahr" and the
// accounts' labels, then one line per calendar year from the year of the
// period's start to the year of its end, each with the whole year's balance
// (money view) or period sum (contra view) of every marked account of the
// shown kind, tab-separated. The period settings ("Zeitraum", "AktJahr",
// "TimeStart", "TimeEnd") are as before afterwards, and so are the totals.
QString yearlyTableText(Books& books, const std::vector<int>& markedInDisplayOrder, bool money,
                        const PeriodValues& period);
// The table as UTF-8 with a byte-order mark.
IoResult writeYearlyTable(const QString& text, const QString& path);

// The four period settings, given back when it ends.
class PeriodSettingsKeeper {
public:
    explicit PeriodSettingsKeeper(Books& books);
    ~PeriodSettingsKeeper();
    PeriodSettingsKeeper(const PeriodSettingsKeeper&) = delete;
    PeriodSettingsKeeper& operator=(const PeriodSettingsKeeper&) = delete;
    const PeriodValues& values() const { return kept_; }

private:
    Books& books_;
    PeriodValues kept_;
};
