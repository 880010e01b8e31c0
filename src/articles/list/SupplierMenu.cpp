/*
 * Builds the menu in one list: the chosen supplier first, then the candidates from the person list
 * or the whole store, which go through one shared test in offer.
 */
#include "articles/list/SupplierMenu.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "framework/store/Groups.h"

namespace {
constexpr Link supplierGroup = 2;

RecordMenuItem itemOf(const Dict& person, bool marked)
{
    RecordMenuItem item;
    item.title = QStringLiteral("%1 %2").arg(dicString(person, KEY("Nr")), persAdrName1Disp(person, 0));
    item.tag = dicLong(person, KEY("Link"));
    item.marked = marked;
    return item;
}
} // namespace

std::vector<RecordMenuItem> supplierMenuItems(Persons& pers, Link chosen, int64_t mode, const QString& filterText,
                                              const std::vector<Link>& shownPersons)
{
    std::vector<RecordMenuItem> items;
    // Entered without the tests below, so a chosen supplier who is deleted, inactive or no longer
    // in the group still appears. A link without a person adds nothing.
    if (chosen != 0)
        if (std::optional<Dict> p = pers4Link(pers, chosen)) items.push_back(itemOf(*p, true));
    // A filter text overrides mode 1: the search then covers all suppliers, not just the persons
    // shown.
    const bool shownOnly = mode == 1 && filterText.isEmpty();
    const bool inactiveToo = prefBool(KEY("ShowInaktivePers"), false);
    auto offer = [&](const Dict& p) {
        const Link link = dicLong(p, KEY("Link"));
        // The chosen one already stands at the top and must not appear twice.
        if (link == chosen || dicBool(p, KEY("Deleted"))) return;
        if (dicBool(p, KEY("Inaktiv")) && !inactiveToo) return;
        if (!shownOnly && !dicInGroup(p, supplierGroup)) return;
        if (!filterText.isEmpty() && !persAdrName1(p, 0).contains(filterText, Qt::CaseInsensitive)) return;
        items.push_back(itemOf(p, false));
    };
    if (shownOnly) {
        for (Link l : shownPersons)
            if (std::optional<Dict> p = pers4Link(pers, l)) offer(*p);
    } else {
        for (const Value& v : pers.persArray().items())
            if (v.isDict()) offer(v.toDict());
    }
    return items;
}
