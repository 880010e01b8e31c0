/*
 * Builds the pop-up list that says whom a price row is for, and finds the item that belongs to a
 * stored id. Persons come from two places: those already used in the rows but missing from the
 * shown list are put near the top, the shown ones at the end. Groups and persons share one id,
 * told apart by PRICE_GROUP_OFF.
 */
#include "articles/picklists/PriceRowChoices.h"

#include "articles/functions/PriceRows.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "articles/picklists/ArrayOf.h"
#include "core/access/RecordAccess.h"
#include "framework/list/CellValues.h"

#include <QSet>

namespace {
QColor colorOf(const Dict& d) { return recordTextColor(d); }
} // namespace

std::vector<PriceChoice> priceRowChoices(Persons& pers, const Array& rows, const std::vector<Link>& shown)
{
    std::vector<PriceChoice> out;
    out.push_back({QStringLiteral("Allgemein"), QColor(), int64_t(0)});
    const QSet<int64_t> shownSet(shown.begin(), shown.end());
    QSet<int64_t> added;
    // Rows 0 to 4 are the general levels and carry no customer.
    for (int r = 5; r < rows.size(); ++r) {
        const int64_t id = dicLong(rows.at(r).toDict(), KEY("ArtklVkKundenID"));
        // Groups are skipped because they have their own section below; `added` keeps a customer
        // with several price rows from being offered twice.
        if (id == 0 || (id & PRICE_GROUP_OFF) || shownSet.contains(id) || added.contains(id)) continue;
        if (std::optional<Dict> p = pers4Link(pers, id)) {
            out.push_back({persAdrName1Disp(*p, 0), colorOf(*p), id});
            added.insert(id);
        }
    }
    out.push_back({QStringLiteral("--------- Gruppe ---------"), QColor(), std::nullopt});
    const DictStore& groups = pers.groups();
    for (int i = 0; i < groups.count(); ++i) {
        if (groups.isDeleted(i)) continue;
        const Dict g = groups.dict(i);
        out.push_back({dicString(g, KEY("Name")), colorOf(g), PRICE_GROUP_OFF + dicLong(g, KEY("Link"))});
    }
    out.push_back({QStringLiteral("--------- Kunde ---------"), QColor(), std::nullopt});
    const PersonStore& persons = pers.store();
    for (Link l : shown) {
        const int i = persons.indexOfLink(l);
        if (i < 0 || persons.isDeleted(i)) continue;
        const Dict p = persons.dict(i);
        out.push_back({persAdrName1Disp(p, 0), colorOf(p), l});
    }
    return out;
}

int priceChoiceIndex(const std::vector<PriceChoice>& choices, int64_t id)
{
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].id && *choices[i].id == id) return int(i);
    // Falls back to "Allgemein", which priceRowChoices puts first. Separators never match, as they
    // have no id.
    return 0;
}
