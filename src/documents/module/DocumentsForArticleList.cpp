/*
 * Lets the user choose a period and has the articles' sales figures summed from its documents,
 * keeping the chosen period for the next call.
 */
#include "documents/module/DocumentsForArticleList.h"

#include "core/units/DayNumbers.h"
#include "core/units/PeriodText.h"
#include "documents/stock/FaktProfit.h"
#include "documents/store/Documents.h"

#include <QDate>
#include <algorithm>

bool DocumentsForArticleList::calcGewinn(bool optionKey)
{
    if (period_.year == 0) {
        const QDate today = qdateOfDayNumber(todayDayNumber());
        period_.year = today.year();
        period_.code = periodYear;
        period_.start = dayNumberOfQDate(QDate(today.year(), 1, 1));
        period_.end = dayNumberOfQDate(QDate(today.year(), 12, 31));
    }
    if (!chooseZeitraum(&period_, false, false, optionKey)) return false;
    // Clamped before narrowing to 16 bits: a start of -1 becomes 0, where a bare cast would give
    // 65535.
    const auto day = [](int64_t d) { return uint16_t(std::clamp<int64_t>(d, 0, maxDayNumber)); };
    sumUmsatzZeitraum(day(period_.start), day(period_.end));
    return true;
}

void DocumentsForArticleList::sumUmsatzZeitraum(uint16_t firstDay, uint16_t lastDay)
{
    ::sumUmsatzZeitraum(documents(), false, firstDay, lastDay, false);
}
