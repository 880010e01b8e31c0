/*
 * Builds the yearly table by pointing the stored period settings at one calendar year after
 * another, recomputing the account totals each time and reading the results from the account
 * records. A keeper object made before the first change holds the caller's settings; its
 * destructor writes them back and recomputes the totals, so the loop may overwrite both. Writing
 * the finished text to a file is a separate step.
 */
#include "bookkeeping/accountlist/YearlyTable.h"

#include "bookkeeping/Books.h"
#include "core/access/PrefAccess.h"
#include "core/settings/TextFiles.h"
#include "core/units/AmountText.h"
#include "core/units/DayNumbers.h"

#include <QDate>
#include <algorithm>

PeriodSettingsKeeper::PeriodSettingsKeeper(Books& books) : books_(books)
{
    kept_.start = prefLong(KEY("TimeStart"), 0);
    kept_.end = prefLong(KEY("TimeEnd"), maxDayNumber);
    kept_.code = prefLong(KEY("Zeitraum"), 0);
    kept_.year = prefLong(KEY("AktJahr"), 0);
}

PeriodSettingsKeeper::~PeriodSettingsKeeper()
{
    prefSetLong(KEY("TimeStart"), kept_.start);
    prefSetLong(KEY("TimeEnd"), kept_.end);
    prefSetLong(KEY("Zeitraum"), kept_.code);
    prefSetLong(KEY("AktJahr"), kept_.year);
    // The totals follow the period settings, so this comes after the settings are back; otherwise
    // the records would keep the last table year's sums.
    books_.totals().calcKontoSummen(false);
}

QString yearlyTableText(Books& books, const std::vector<int>& markedInDisplayOrder, bool money, const PeriodValues& period)
{
    const PeriodSettingsKeeper keep(books);
    AccountStore& konten = books.konten();
    QString text = QStringLiteral("Jahr\t");
    for (int i : markedInDisplayOrder) text += konten.kontoLabel(i) + QLatin1Char('\t');
    text += QLatin1Char('\n');
    const int64_t start = std::clamp<int64_t>(period.start, 1, maxDayNumber);
    // The clamped start is the lower bound, so a reversed period yields just the year of its
    // start.
    const int64_t end = std::clamp<int64_t>(period.end, start, maxDayNumber);
    const int last = yearOfDayNumber(end);
    for (int year = yearOfDayNumber(start); year <= last; ++year) {
        const int64_t first = std::max<int64_t>(dayNumberOfQDate(QDate(year, 1, 1)), 1);
        const int64_t lastDay = std::min<int64_t>(dayNumberOfQDate(QDate(year, 12, 31)), maxDayNumber);
        prefSetLong(KEY("TimeStart"), first);
        prefSetLong(KEY("TimeEnd"), lastDay);
        prefSetLong(KEY("AktJahr"), year);
        // Must run before the records are read below: stand and summe then hold this year's
        // values.
        books.totals().calcKontoSummen(false);
        text += QString::number(year) + QLatin1Char('\t');
        for (int i : markedInDisplayOrder) {
            const KontoRecord* r = konten.record(i);
            if (!r || bool(r->b & kontoGeldkto) != money) continue;
            text += amountText(money ? r->stand : r->summe, QString(), true) + QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

IoResult writeYearlyTable(const QString& text, const QString& path) { return writeTextFile(text, path, 0); }
