/*
 * Answers the person list from the document list's window and makes serial letters in the document
 * store. What concerns the marked documents goes through a guarded list pointer; once the window
 * is gone, the earlier services answer or nothing happens. Serial letters do not need that window:
 * they start from the index of an Entwurf, such as frontEntwurf() gives, and work on the store
 * directly.
 */
#include "documents/widgets/DocumentListForPersons.h"

#include "articles/neighbours/ArticleHistory.h"
#include "core/widgets/ClApp.h"
#include "documents/list/FaktListFilter.h"
#include "documents/list/FaktSort.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/numbering/FaktNumbering.h"
#include "documents/store/FaktCustomer.h"
#include "documents/store/FaktNew.h"
#include "documents/store/Documents.h"
#include "documents/widgets/ClFaktur.h"

DocumentListForPersons::DocumentListForPersons(ClFaktur* list, PersonListServices& before)
    : list_(list), before_(before)
{
}

QSet<int64_t> DocumentListForPersons::personsOfMarkedDocuments()
{
    if (!list_) return before_.personsOfMarkedDocuments();
    // A customer with several marked documents appears once; documents with customer link 0 and
    // indices without a record are passed over.
    QSet<int64_t> links;
    for (int i : list_->markedDocuments())
        if (const FaktRecord* r = list_->docs().record(i); r && r->fPersLink != 0) links.insert(r->fPersLink);
    return links;
}

void DocumentListForPersons::showDocumentsOfMarkedPersons()
{
    if (!list_) return;
    list_->showDocumentsOfPerson(0);
    if (clApp) clApp->openWindow(list_, QStringLiteral("Fakturierung"));
}

void DocumentListForPersons::openSalesHistory(Link customer)
{
    // Those before open the article window first.
    before_.openSalesHistory(customer);
    articleHistory().openHistory({}, customer);
}

bool DocumentListForPersons::opensSalesHistory() { return articleHistoryAvailable(); }
std::optional<int64_t> DocumentListForPersons::frontEntwurf()
{
    const int front = documentWindows().frontDocument();
    // The index is checked against the store's count before isFaktEntwurf() uses it.
    if (front < 0 || front >= documents().count() || !isFaktEntwurf(documents(), front)) return std::nullopt;
    return front;
}

// The first person gets the Entwurf itself, each further one a copy of the letter before. With the
// Entwurf at index 4 and three persons, document 4 is filled, two new ones are made and the result
// is 3.
int64_t DocumentListForPersons::makeSerialLetters(int64_t entwurf, const std::vector<Dict>& persons)
{
    Documents& docs = documents();
    if (entwurf < 0 || entwurf >= docs.count() || persons.empty()) return 0;
    int64_t made = 0;
    int previous = int(entwurf);
    for (const Dict& person : persons) {
        int at = previous;
        if (made > 0) {
            // The copy is made from the previous letter: it already has the layout and kind of the Entwurf.
            const Dict templDict = docs.dict(previous);
            at = newFaktur(docs, docs.record(previous), &templDict, true);
            // A failed copy ends the run, but the letters made so far are kept, sorted and
            // counted.
            if (at < 0) break;
        }
        setFakturKunde(docs, at, person, -1, false);
        previous = at;
        ++made;
    }
    // Sorting can move documents to other indices, so it waits until the loop no longer needs at
    // and previous.
    sortFakturList(docs, currentFakturSortCode());
    documentWindows().redisplay(documentWindows().frontDocument());
    documentWindows().documentListChanged();
    return made;
}
