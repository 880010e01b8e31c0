/*
 * Guards, fills and shows the member rows that make one article a bundle of others.
 * fillBundleMember makes no cycle check of its own, so refuseBundleMember has to be asked first;
 * it walks the nested member lists in search of the owner. A filled row holds copies of the name,
 * the type and the article's own members, while the number and the calculated prices are looked up
 * through its "ArtklLink" each time a cell is drawn. Quantities are kept in hundredths and prices
 * in cents.
 */
#include "articles/picklists/BundleMembers.h"

#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SalePrice.h"
#include "articles/store/Articles.h"
#include "core/access/PrefAccess.h"
#include "articles/picklists/ArrayOf.h"
#include "core/access/RecordAccess.h"
#include "core/archive/Archive.h"
#include "core/units/AmountText.h"
#include "core/units/DecimalText.h"

#include <QSet>

namespace {
std::optional<Dict> articleOf(const Articles& arts, Link link)
{
    // A member's Link can outlive its article, so a miss is an ordinary result that each caller
    // answers in its own way: a refusal, "NV", or leaving things as they are.
    const int i = arts.store().indexOfLink(link);
    if (i < 0) return std::nullopt;
    return arts.store().dict(i);
}

// Walks the members of a member list; true as soon as `owner` turns up.
bool reaches(const Articles& arts, const Array& members, Link owner, QSet<int64_t>& seen, int depth)
{
    // Answering true turns a runaway walk into a refusal. `seen` alone would not stop it, because
    // it covers articles looked up by Link and not the lists nested inside the members.
    if (depth > 64) return true;  // deeper than any real bundle: a cycle already there
    for (const Value& v : members) {
        if (!v.isDict()) continue;
        const Dict m = v.toDict();
        const Link l = dicLong(m, KEY("ArtklLink"));
        if (l == owner) return true;
        // The list carried in the member is a copy from when it was added and may differ from the
        // article's present list, so both are searched, this one even when the Link was seen
        // before.
        if (reaches(arts, arrayOf(m, KEY("ArtklBundleArray")), owner, seen, depth + 1)) return true;
        // Each article's own list is opened once: if B and C both contain D, D is looked up under
        // B and skipped under C. Link 0 names no article to look up.
        if (l == 0 || seen.contains(l)) continue;
        seen.insert(l);
        if (std::optional<Dict> a = articleOf(arts, l))
            if (reaches(arts, arrayOf(*a, KEY("ArtklBundleArray")), owner, seen, depth + 1)) return true;
    }
    return false;
}

QString twoDecimals(int64_t cents) { return amountText(cents, QString(), false).trimmed(); }
} // namespace

bool bundleWouldContainItself(const Articles& arts, Link owner, Link candidate)
{
    // Has to come first: a member without "ArtklLink" reads as 0 and would otherwise match an
    // owner of 0.
    if (owner == 0) return false;
    if (candidate == owner) return true;
    std::optional<Dict> a = articleOf(arts, candidate);
    if (!a) return false;
    // The candidate counts as seen from the start because its own list is the one being walked.
    QSet<int64_t> seen{candidate};
    return reaches(arts, arrayOf(*a, KEY("ArtklBundleArray")), owner, seen, 0);
}

std::optional<QString> refuseBundleMember(const Articles& arts, Link owner, Link article)
{
    std::optional<Dict> a = articleOf(arts, article);
    if (!a) return QStringLiteral("Der Artikel ist nicht mehr in der Artikelliste.");
    // The cycle check below would catch this too; testing it here gives the plainer message.
    if (owner != 0 && article == owner) return QStringLiteral("Ein Bundle kann sich nicht selbst enthalten.");
    if (bundleWouldContainItself(arts, owner, article))
        return QStringLiteral("„%1“ enthält dieses Bundle schon und kann deshalb nicht sein Mitglied werden.")
            .arg(dicString(*a, KEY("ArtklBezeich")));
    return std::nullopt;
}

void fillBundleMember(const Articles& arts, Dict& member, Link article)
{
    // When the article is gone the member stays exactly as it was, and the caller is not told.
    std::optional<Dict> a = articleOf(arts, article);
    if (!a) return;
    dicSetLong(member, KEY("ArtklLink"), article);
    dicSetString(member, KEY("ArtklBezeich"), dicString(*a, KEY("ArtklBezeich")));
    // Hundredths: 100 is one unit.
    dicSetLong(member, KEY("ArtklAnzahl"), 100);
    dicSetLong(member, KEY("FormArtklType"), dicLong(*a, KEY("FormArtklType")));
    const Array own = arrayOf(*a, KEY("ArtklBundleArray"));
    // A copy of its own, so that editing it here never edits the member article.
    if (!own.isEmpty()) member.set(KEY("ArtklBundleArray"), Value(deepCopyArray(own)));
}

void renumberBundleMembers(Array& members)
{
    int64_t n = 0;
    for (const Value& v : members)
        if (v.isDict()) {
            // `m` shares its contents with the list entry, so the number lands in the list itself.
            // Entries that are not dictionaries use up no number.
            Dict m = v.toDict();
            dicSetLong(m, KEY("Link"), ++n);
        }
}

std::vector<BundleChoice> bundleMenuArticles(const Articles& arts, const QString& filter, Link owner)
{
    std::vector<BundleChoice> out;
    const QStringList words = filter.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const ArticleStore& store = arts.store();
    // The count includes deleted records, which are skipped only in the loop. With no filter 1000
    // records are still listed, 1001 are not; a filter of blanks counts as none.
    if (words.isEmpty() && store.count() > bundleMenuLimit) return out;
    const bool withInactive = prefBool(KEY("ShowInaktiveArtikel"), false);
    for (int i = 0; i < store.count(); ++i) {
        if (store.isDeleted(i)) continue;
        const Dict a = store.dict(i);
        if (!withInactive && dicBool(a, KEY("Inaktiv"))) continue;
        const Link link = dicLong(a, KEY("Link"));
        if (owner != 0 && link == owner) continue;
        const QString nr = dicString(a, KEY("ArtklNr")), name = dicString(a, KEY("ArtklBezeich"));
        // Each word may match in either field: "10 schraube" finds number 1007 with the name
        // "Schraube M8".
        bool all = true;
        for (const QString& w : words)
            if (!nr.contains(w, Qt::CaseInsensitive) && !name.contains(w, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        if (all) out.push_back({link, nr + QLatin1Char(' ') + name});
    }
    return out;
}

const ColumnSlot<BundleMemberColumn> bundleMemberColumns[9] = {
    {"ArtklAnzahl", BundleMemberColumn::Anzahl}, {"ArtklNr", BundleMemberColumn::Nr}, {"Preis", BundleMemberColumn::Preis},
    {"EK", BundleMemberColumn::Ek},              {"VK1", BundleMemberColumn::Vk1},    {"VK2", BundleMemberColumn::Vk2},
    {"VK3", BundleMemberColumn::Vk3},            {"VK4", BundleMemberColumn::Vk4},    {"VK5", BundleMemberColumn::Vk5},
};

QString bundleMemberText(const Articles& arts, const Dict& member, BundleMemberColumn column, bool net)
{
    std::optional<Dict> a = articleOf(arts, dicLong(member, KEY("ArtklLink")));
    if (!a) return QStringLiteral("NV");
    switch (column) {
    case BundleMemberColumn::Anzahl:
        return hundredthsText(dicLong(member, KEY("ArtklAnzahl")));
    case BundleMemberColumn::Nr:
        return dicString(*a, KEY("ArtklNr"));
    case BundleMemberColumn::Preis:
        // A missing price shows as blank, so it can be told from an amount.
        return member.contains(KEY("ArtklVK")) ? twoDecimals(dicMoney(member, KEY("ArtklVK"))) : QString();
    case BundleMemberColumn::Ek:
        return twoDecimals(calcArtklEk(*a, true));
    case BundleMemberColumn::Vk1:
    case BundleMemberColumn::Vk2:
    case BundleMemberColumn::Vk3:
    case BundleMemberColumn::Vk4:
    case BundleMemberColumn::Vk5: {
        // Price levels count from 0, so VK3 becomes 2. This relies on Vk1 to Vk5 standing next to
        // each other in the enum.
        const int n = int(column) - int(BundleMemberColumn::Vk1);
        return twoDecimals(net ? artklVkNetto(n, *a, true) : artklVkBrutto(n, *a, true));
    }
    }
    return QString();
}

bool setBundleMemberValue(Dict& member, const QString& column, const QString& text)
{
    // Only these two columns belong to the member; the others come from its article and cannot be
    // typed here. A quantity of 2.5 is stored as 250.
    if (column == QLatin1String("ArtklAnzahl")) dicSetLong(member, KEY("ArtklAnzahl"), decimalToHundredths(text));
    else if (column == QLatin1String("Preis")) dicSetMoney(member, KEY("ArtklVK"), decimalToHundredths(text));
    else return false;
    return true;
}
