/*
 * Fills one list output entry from the person shown in a row, and registers this source for the
 * person list. A row without a valid index yields an empty entry.
 */
#include "contacts/listoutput/PersonListSource.h"

#include "core/access/RecordAccess.h"
#include "framework/list/ListState.h"
#include "framework/store/RecordStore.h"

ListOutputEntry PersonListSource::entry(int row)
{
    ListOutputEntry e;
    const int index = indexAt(row);
    if (index < 0) return e;
    const Dict p = state().store().dict(index);
    e.pers = p;
    if (const Value* a = p.find(KEY("PersAdrArray")); a && a->isArray()) {
        const Array addresses = a->toArray();
        // Starts at 2 to skip the first two addresses; elements that are no dictionaries are
        // passed over.
        for (int i = 2; i < addresses.size(); ++i)
            if (addresses.at(i).isDict()) e.extraAddressLinks.push_back(dicLong(addresses.at(i).toDict(), KEY("Link")));
    }
    // An empty text leaves e.info unset.
    if (RichText info = dicAttributedString(p, KEY("Info")); !info.isEmpty()) e.info = info;
    e.sum = dicMoney(p, KEY("Umsatz"));
    return e;
}

void installPersonListSource()
{
    setListOutputSourceMaker(ListPersonLegacy, [](const ListState& state) -> std::unique_ptr<ListOutputSource> {
        return std::make_unique<PersonListSource>(state);
    });
}
