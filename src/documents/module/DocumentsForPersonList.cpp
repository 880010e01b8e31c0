/*
 * Answers the person list's questions by walking the program's documents, and has the persons'
 * turnover recomputed for a chosen period. The lookups stop at the first document that matches and
 * return its number and year. Nothing is kept between calls but the period.
 */
#include "documents/module/DocumentsForPersonList.h"

#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodText.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/stock/FaktProfit.h"
#include "documents/store/Documents.h"

#include <QDate>
#include <algorithm>

namespace {
// The first document that is not deleted and passes the test.
template <class Test>
std::optional<PersonListServices::DocumentUse> firstDocument(Test test)
{
    Documents& docs = documents();
    for (int i = 0; i < docs.count(); ++i) {
        const FaktRecord* r = docs.record(i);
        if (!r->isDeleted() && test(*r)) return PersonListServices::DocumentUse{r->fFakt_nr, faktYear(*r)};
    }
    return std::nullopt;
}
} // namespace

QSet<int64_t> DocumentsForPersonList::personsOfMarkedDocuments()
{
    // A set, so a customer with three marked documents appears once; documents without a customer
    // (link 0) add nothing.
    QSet<int64_t> links;
    Documents& docs = documents();
    for (int i = 0; i < docs.count(); ++i) {
        const FaktRecord* r = docs.record(i);
        if (docs.store().isMarked(i) && !r->isDeleted() && r->fPersLink != 0) links.insert(r->fPersLink);
    }
    return links;
}

std::optional<PersonListServices::DocumentUse> DocumentsForPersonList::documentOfPerson(Link person)
{
    // Without this test 0 would match the first document that has no customer.
    if (person == 0) return std::nullopt;
    return firstDocument([person](const FaktRecord& r) { return Link(r.fPersLink) == person; });
}

std::optional<PersonListServices::DocumentUse> DocumentsForPersonList::documentWithZahlart(Link method)
{
    if (method == 0) return std::nullopt;
    return firstDocument([method](const FaktRecord& r) { return Link(r.fZahlartLink) == method; });
}

Array DocumentsForPersonList::additionalTexts()
{
    // Only reads: an absent list, or a value that is no array, gives an empty array and the root
    // stays as it is.
    const Value* texts = documents().root().find(KEY("ZusatztextArray"));
    return texts && texts->isArray() ? texts->toArray() : Array();
}

void DocumentsForPersonList::calcGewinn(bool optionKey)
{
    if (period_.year == 0) {
        const QDate today = qdateOfDayNumber(todayDayNumber());
        period_.year = today.year();
        period_.code = periodYear;
        period_.start = dayNumberOfQDate(QDate(today.year(), 1, 1));
        period_.end = dayNumberOfQDate(QDate(today.year(), 12, 31));
    }
    if (!chooseZeitraum(&period_, false, false, optionKey)) return;
    // An end beyond the range becomes maxDayNumber, where a bare cast of 65537 would give day 1.
    const auto day = [](int64_t d) { return uint16_t(std::clamp<int64_t>(d, 0, maxDayNumber)); };
    sumUmsatzZeitraum(documents(), true, day(period_.start), day(period_.end), false);
}
