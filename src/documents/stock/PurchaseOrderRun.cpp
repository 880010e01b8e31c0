/*
 * Collects article lines into one new purchase order per supplier. Run objects form a stack
 * through a file-wide pointer, so they must end in the reverse order of their creation. The adding
 * function finds the enclosing run there.
 */
#include "documents/stock/PurchaseOrderRun.h"

#include "articles/functions/SupplierEntries.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "documents/lines/FormArtkl.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktCustomer.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktNew.h"

namespace {
PurchaseOrderRun* current = nullptr;
} // namespace

PurchaseOrderRun::PurchaseOrderRun() : outer_(current) { current = this; }

PurchaseOrderRun::~PurchaseOrderRun() { current = outer_; }

void addToPurchaseOrder(Documents& docs, const Dict& line, const Dict& article, int64_t quantity)
{
    const int64_t supplier = liefLong(article, dicLong(line, KEY("FormArtklLiefPos")), KEY("LiefLink"));
    if (supplier == 0) return;
    const std::optional<Dict> person = pers4Link(persons(), supplier);
    if (!person) return;
    // Its constructor stores the run that was current, so outer_ is the caller's run if one lives.
    // Otherwise this object is the run itself and ends with the call, and the next line gets a new
    // order.
    PurchaseOrderRun single;
    PurchaseOrderRun& run = single.outer_ ? *single.outer_ : single;
    int order = -1;
    // The run keeps Links because an index moves when the table is sorted. A Link that is no
    // longer found gives a negative index, and a new order replaces the entry.
    if (auto it = run.orders_.find(supplier); it != run.orders_.end()) order = docs.store().indexOfLink(it->second);
    if (order < 0) {
        order = newFaktur(docs, nullptr, nullptr, true);
        if (order < 0) return;
        setFakturKunde(docs, order, *person, FaktKind::bestellung, false);
        run.orders_[supplier] = docs.store().linkAt(order);
    }
    addArtikelToFakt(docs, order, &article, false, lineAtEnd, quantity, defaultPrice, nullptr, defaultRate);
}
