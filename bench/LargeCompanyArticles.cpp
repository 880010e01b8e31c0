// The large company's articles (see LargeCompany.h).
#include "LargeCompany.h"

#include "articles/functions/PriceRows.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "framework/store/Groups.h"

#include <array>
#include <random>
#include <vector>

namespace bench {
namespace {
const std::array<const char*, 40> nouns = {
    "Schraube", "Mutter", "Dübel", "Scheibe", "Winkel", "Kabel", "Stecker", "Schalter", "Lampe", "Leuchte",
    "Rohr", "Muffe", "Ventil", "Dichtung", "Pinsel", "Farbe", "Lack", "Kleber", "Silikon", "Folie",
    "Platte", "Leiste", "Profil", "Scharnier", "Griff", "Schloss", "Zylinder", "Bohrer", "Säge", "Hammer",
    "Zange", "Schlüssel", "Bit", "Akku", "Ladegerät", "Filter", "Schlauch", "Eimer", "Besen", "Handschuh"};
const std::array<const char*, 24> kinds = {
    "verzinkt", "Edelstahl", "Messing", "schwarz", "weiß", "grau", "blau", "rot", "Kunststoff", "Holz", "Alu",
    "Profi", "Eco", "Premium", "Standard", "extra stark", "flexibel", "hitzefest", "wasserfest", "matt",
    "glänzend", "rund", "eckig", "lang"};
const std::array<const char*, 12> uses = {"für Innen", "für Außen", "für Beton", "für Holz", "für Metall",
                                          "für Fliesen", "für Trockenbau", "für Sanitär", "für Elektro",
                                          "für Garten", "für Werkstatt", "für Küche"};
const std::array<const char*, 6> units = {"Stk", "Paar", "m", "kg", "l", "Std"};

// The Links of the persons in a group.
std::vector<Link> personsIn(const Persons& pers, Link group)
{
    // Goes through all persons once, leaving out deleted ones. The result keeps the order of the
    // store, so a drawn position means the same person on each run.
    std::vector<Link> out;
    for (const Value& v : pers.persArray().items()) {
        const Dict p = v.toDict();
        if (!dicBool(p, KEY("Deleted")) && dicInGroup(p, group)) out.push_back(dicLong(p, KEY("Link")));
    }
    return out;
}

void addGroups(Articles& arts)
{
    // Works like addProjects for persons: Links go on after the existing groups up to 30, the
    // appends act on the store's own array, and the reset follows them.
    Array groups = arts.groups().data();
    for (int link = groups.size() + 1; link <= largeCompanyArticleGroupCount; ++link)
        groups.append(Value(Dict{{KEY("Link"), Value::int64(link)}, {KEY("Name"), Value(QStringLiteral("Warengruppe %1").arg(link))}}));
    arts.groups().reset();
}

Value ekRow(int64_t price, int64_t units)
{
    Dict r;
    dicSetLong(r, KEY("ArtklEkPreis"), price);
    dicSetLong(r, KEY("ArtklEkAnzahl"), units);
    return Value(r);
}

// A customer of 0 makes a row for everybody, a person's Link one for that customer, and
// PRICE_GROUP_OFF plus a group Link one for a whole person group.
Value vkRow(int64_t price, int64_t threshold, int64_t customer = 0)
{
    Dict r;
    dicSetLong(r, KEY("ArtklPreis"), price);
    dicSetLong(r, KEY("ArtklAnzahl"), threshold);
    dicSetLong(r, KEY("ArtklVkKundenID"), customer);
    return Value(r);
}
} // namespace

void addLargeCompanyArticles(Articles& arts, const Persons& pers, int count, uint32_t seed)
{
    // The C++ standard fixes the output of mt19937 for a seed. The remainder is used below because
    // the results of the standard distributions may differ between libraries.
    std::mt19937 rng(seed);
    auto below = [&rng](int n) { return int(rng() % uint32_t(n)); };
    auto pick = [&below](const auto& a) { return QString::fromUtf8(a[size_t(below(int(a.size())))]); };
    addGroups(arts);
    // Read once before the loop, as each call walks through all persons. Groups 2 and 1 are the
    // ones fillPerson gives to suppliers and customers; either list may be empty.
    const std::vector<Link> suppliers = personsIn(pers, 2);
    const std::vector<Link> customers = personsIn(pers, 1);
    ArticleStore& list = arts.store();
    Array all = list.data();
    all.reserve(all.size() + count);
    // The number of articles already there. Article numbers go on from it, so an empty store
    // starts at 100000, and bundles use it to find the articles of this call.
    const int first = list.count();
    for (int i = 0; i < count; ++i) {
        std::optional<Dict> made = newArtkl(arts, nullptr, true, true);
        if (!made) return;
        Dict a = *made;
        // Kept in variables because the name and the info text must speak of the same goods.
        const QString noun = pick(nouns), kind = pick(kinds);
        dicSetString(a, KEY("ArtklNr"), QString::number(100000 + first + i));
        dicSetString(a, KEY("ArtklBezeich"), QStringLiteral("%1 %2 %3").arg(noun, kind).arg(4 + below(60)));
        dicSetString(a, KEY("ArtkllEinheit"), pick(units));
        dicSetLong(a, KEY("MwstIdx"), below(8) == 0 ? 1 : 2);
        dicSetBool(a, KEY("Netto"), below(4) == 0);
        dicSetBool(a, KEY("Euro"), below(50) != 0);
        if (below(20) == 0) dicSetBool(a, KEY("Inaktiv"), true);
        // "400" and ten more digits give the 13 digits of an EAN.
        if (below(2) == 0) dicSetString(a, KEY("ArtklEAN"), QStringLiteral("400%1").arg(1000000000 + int64_t(rng() % 899999999)));
        if (below(6) == 0) dicSetString(a, KEY("Remark"), QStringLiteral("Lagerplatz %1-%2").arg(1 + below(40)).arg(1 + below(12)));
        if (below(10) == 0) dicSetLong(a, KEY("Preiseinheit"), below(2) ? 10 : 100);
        dicSetDouble(a, KEY("Gewicht"), double(1 + below(5000)) / 100.0);
        setArtklInfoText(a, 0, RichText(QStringLiteral("%1 %2, %3. Packung zu %4 %5.")
                                            .arg(noun, kind, pick(uses))
                                            .arg(1 + below(100))
                                            .arg(dicString(a, KEY("ArtkllEinheit")))));

        // 1 to 3 suppliers with their purchase scales; the price is per unit.
        const int64_t ek = 20 + below(20000);
        Array entries;
        for (int s = 1 + below(3), e = 0; e < s; ++e) {
            Dict entry;
            // Without suppliers the entry keeps its prices but names nobody. The test also keeps
            // below from dividing by 0.
            if (!suppliers.empty()) {
                const Link l = suppliers[size_t(below(int(suppliers.size())))];
                dicSetLong(entry, KEY("LiefLink"), l);
                const Value p = pers.store().dic4sortLink(l);
                dicSetString(entry, KEY("LiefName"), persAdrName1Disp(p.toDict(), 0));
            }
            dicSetString(entry, KEY("ArtklBestellNr"), QStringLiteral("L%1-%2").arg(e + 1).arg(10000 + below(90000)));
            // Each supplier asks 0 to 19 % more than the base price. With ek 1000 and a draw of 7
            // the price is 1070, and the two scales give 1016 and 963, as the divisions cut off
            // fractions.
            const int64_t own = ek + ek * below(20) / 100;
            entry.set(KEY("ArtklEkArray"), Value(Array{ekRow(own, 0), ekRow(own * 95 / 100, 10), ekRow(own * 90 / 100, 100)}));
            entries.append(Value(entry));
        }
        a.set(KEY("ArtklLiefArray"), Value(entries));

        // Five levels: the list price and four quantity scales below it.
        const int64_t vk = ek * (150 + below(150)) / 100;
        // For a vk of 1500 the rows are 1500, 1425, 1350, 1275 and 1200. As vk is at least about
        // 1.5 times ek, even the last level stays near 1.2 times ek or above.
        Array rows{vkRow(vk, 0), vkRow(vk * 95 / 100, 1000), vkRow(vk * 90 / 100, 5000), vkRow(vk * 85 / 100, 10000),
                   vkRow(vk * 80 / 100, 50000)};
        // One article in ten gets one to three rows for single customers, at 70 to 89 % of vk. The
        // same customer can come up twice.
        if (below(10) == 0 && !customers.empty()) {
            for (int c = 1 + below(3); c > 0; --c)
                rows.append(vkRow(vk * (70 + below(20)) / 100, 100 * below(3), customers[size_t(below(int(customers.size())))]));
            // Sits inside the customer case, so only a third of those articles has a group row.
            // The Links 6 to 40 are the projects, never a standard group.
            if (below(3) == 0) rows.append(vkRow(vk * 88 / 100, 0, PRICE_GROUP_OFF + 6 + below(largeCompanyPersonGroupCount - 5)));
        }
        a.set(KEY("VkArray"), Value(rows));

        // A bundle of a few earlier articles.
        if (below(100) == 0 && i > 10) {
            // More than ten articles precede this one, and members are drawn from positions first
            // to first + i - 1. A bundle therefore can't contain itself, nor can two bundles
            // contain each other.
            Array members;
            for (int m = 2 + below(4); m > 0; --m) {
                const Dict part = list.dict(first + below(i));
                members.append(Value(Dict{{KEY("ArtklLink"), Value::int64(dicLong(part, KEY("Link")))},
                                          {KEY("ArtklAnzahl"), Value::int64(100 * (1 + below(4)))},
                                          {KEY("ArtklBezeich"), Value(dicString(part, KEY("ArtklBezeich")))}}));
            }
            a.set(KEY("ArtklBundleArray"), Value(members));
        }

        dicSetLong(a, KEY("Bestand"), 100 * below(500));
        if (below(3) == 0) dicSetLong(a, KEY("SollMan"), 100 * (10 + below(100)));
        if (below(2) == 0) {
            // Quantities count in hundredths, which the division by 100 takes out again. 300 sold
            // at vk 1500 and ek 1000 give a turnover of 4500 and a profit of 1500.
            const int64_t sold = 100 * below(1000);
            dicSetLong(a, KEY("Verkauft"), sold);
            dicSetLong(a, KEY("Umsatz"), sold * vk / 100);
            dicSetLong(a, KEY("Gewinn"), sold * (vk - ek) / 100);
        }
        // A new set replaces whatever the new article had. Two draws can hit the same group, so an
        // article may end up in just one.
        IndexSet groups;
        for (int g = 1 + below(2); g > 0; --g) groups.add(uint64_t(1 + below(largeCompanyArticleGroupCount)));
        a.set(KEY("GroupIdxSet"), Value(groups));
        // Comes last, when the record is complete. Later articles may then read its Link and name
        // for their bundles.
        list.setChanged(a);
    }
}

} // namespace bench
