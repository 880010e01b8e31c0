/*
 * Creates a document, gives it its kind and customer, shows it and sorts the table.
 */
#include "documents/window/NewFormular.h"

#include "core/access/PrefAccess.h"
#include "documents/list/FaktSort.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktCustomer.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/store/FaktNew.h"

#include <algorithm>

int openFormular(Documents& docs, bool letter, const std::optional<Dict>& person,
                 const std::function<void(int)>& openWindow)
{
    const int index = newFaktur(docs, nullptr, nullptr, true);
    if (index < 0) return -1;
    FaktRecord* r = docs.record(index);
    r->fStatus = letter ? uint16_t(FaktKind::brief)
                        : uint16_t(std::clamp<int64_t>(prefLong(KEY("StartStatus"), 0), 0, FaktKind::count - 1));
    // Sorting can move the record to another index, so its Link is kept to find it afterwards.
    // openWindow runs before the sort and gets the earlier index.
    const Link link = r->f_link;
    if (person) setFakturKunde(docs, index, *person, letter ? FaktKind::brief : -1, false);
    if (openWindow) openWindow(index);
    sortFakturList(docs, currentFakturSortCode());
    return findFakturByLink(docs, link);
}
