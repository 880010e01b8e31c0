#include "documents/widgets/DocumentListForPersons.h"

#include "articles/neighbours/ArticleHistory.h"
#include "core/widgets/ClApp.h"
#include "documents/list/FaktListFilter.h"
#include "documents/store/Documents.h"
#include "documents/widgets/ClFaktur.h"

DocumentListForPersons::DocumentListForPersons(ClFaktur* list, PersonListServices& before)
    : list_(list), before_(before)
{
}

QSet<int64_t> DocumentListForPersons::personsOfMarkedDocuments()
{
    if (!list_) return before_.personsOfMarkedDocuments();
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
