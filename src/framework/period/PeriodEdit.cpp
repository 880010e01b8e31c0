/*
 * Keeps a period's dates, code and year in step while a dialog edits them. Choosing a month,
 * quarter or year sets the code or the year and lets calcDates derive both dates; setting dates
 * directly goes the other way and makes the code 17. matrix turns the code back into the row to
 * select.
 */
#include "framework/period/PeriodEdit.h"

#include "core/units/DayNumbers.h"

#include <algorithm>

namespace {
constexpr int firstYear = 1904;
constexpr int lastYear = 2083;  // day 65535 is 5 June 2083

int64_t dayOf(int day, int month, int year)
{
    const auto d = dateFromDayMonthYear(day, month, year);
    // 0 marks a date that could not be formed; the clamp below keeps real ones at 1 or more.
    if (!d) return 0;
    const int64_t n = dayNumberOfDate(*d);
    return std::clamp<int64_t>(n, 1, maxDayNumber);
}
} // namespace

PeriodEdit::PeriodEdit(int64_t start, int64_t end, int64_t code, int64_t year, int64_t today, int64_t earliestDataDay)
    : start_(start), end_(end), code_(int(std::clamp<int64_t>(code, 0, 17)))
{
    const int thisYear = yearOfDayNumber(today) > 0 ? yearOfDayNumber(today) : firstYear;
    year_ = year < firstYear || year > lastYear ? thisYear : int(year);
    // Today in 2024, year 2022 and first data in 2019 offer the years 2019 to 2025.
    int from = std::min(thisYear, year_);
    if (earliestDataDay > 0 && yearOfDayNumber(earliestDataDay) > 0) from = std::min(from, yearOfDayNumber(earliestDataDay));
    const int to = std::min(lastYear, std::max(thisYear + 1, year_));
    for (int y = std::max(from, firstYear); y <= to; ++y) years_.push_back(y);
}

void PeriodEdit::calcDates()
{
    if (code_ >= 1 && code_ <= 12) {
        start_ = dayOf(1, code_, year_);
        end_ = dayOf(31, code_, year_);
    } else if (code_ >= 13 && code_ <= 16) {
        // Code 15 gives (15 - 13) * 3 + 1 = 7, so July to September.
        const int first = (code_ - 13) * 3 + 1;
        start_ = dayOf(1, first, year_);
        end_ = dayOf(31, first + 2, year_);
    } else {
        start_ = dayOf(1, 1, year_);
        end_ = dayOf(31, 12, year_);
    }
}

void PeriodEdit::chooseMonth(int row)
{
    if (row < 0 || row > 11) return;
    code_ = row + 1;
    calcDates();
}

void PeriodEdit::chooseQuarter(int row)
{
    if (row < 0 || row >= quarterAllRow) return;
    // Rows 1 to 4 become codes 13 to 16; matrix undoes this with code_ - 12.
    code_ = row == 0 ? 0 : 12 + row;
    calcDates();
}

void PeriodEdit::chooseYear(int year)
{
    if (year < firstYear || year > lastYear) return;
    year_ = year;
    calcDates();
}

void PeriodEdit::changeDates(int64_t start, int64_t end)
{
    start_ = std::clamp<int64_t>(start, 0, maxDayNumber);
    end_ = std::clamp<int64_t>(end, 0, maxDayNumber);
    code_ = 17;
}

void PeriodEdit::today(int64_t today, bool lastTwelveMonths)
{
    if (lastTwelveMonths) {
        // The added day keeps the same date from counting twice: 10 March 2024 gives 11 March
        // 2023.
        const QDate d = qdateOfDayNumber(today).addYears(-1).addDays(1);
        start_ = std::clamp<int64_t>(dayNumberOfQDate(d), 1, maxDayNumber);
    }
    end_ = today;
    code_ = 17;
}

void PeriodEdit::all()
{
    start_ = 0;
    end_ = allEndDay;
    code_ = 17;
}

PeriodEdit::Matrix PeriodEdit::matrix() const
{
    Matrix m;
    if (code_ >= 1 && code_ <= 12) m.monthRow = code_ - 1;
    else if (code_ == 0) m.quarterRow = 0;
    else if (code_ > 16) m.quarterRow = quarterAllRow;
    else m.quarterRow = code_ - 12;
    return m;
}
