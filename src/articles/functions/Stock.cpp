/*
 * Works out stock figures from an article's own keys and writes back only the stock of bundles.
 * updateBundleBestand walks the store and asks bundleBestand about bundles with a positive
 * "SollMan"; that function looks the members up by Link and counts whole bundles, which are then
 * turned into hundredths. artklSoll and bestandText only read the record they are given.
 */
#include "articles/functions/Stock.h"

#include "articles/store/Articles.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/units/DecimalText.h"

#include <algorithm>

int64_t artklSoll(const Dict& article)
{
    return prefLong(KEY("SollIntervall"), 0) != 0 ? dicLong(article, KEY("SollAuto")) : dicLong(article, KEY("SollMan"));
}

int64_t bundleBestand(const Articles& arts, const Dict& bundle)
{
    int64_t result = unlimitedBundles;
    const Value* members = bundle.find(KEY("ArtklBundleArray"));
    if (!members || !members->isArray()) return result;
    for (const Value& v : members->toArray().items()) {
        if (!v.isDict()) continue;
        const Dict member = v.toDict();
        const Value found = arts.store().dic4sortLink(dicLong(member, KEY("ArtklLink")));
        if (!found.isDict()) continue;
        const Dict article = found.toDict();
        const int64_t m = dicLong(member, KEY("ArtklAnzahl"));
        if (dicLong(article, KEY("SollMan")) <= 0 || m <= 0) continue;
        // Both figures are hundredths, so the quotient is a plain number of bundles: stock 1000
        // with 300 per bundle gives 3.
        result = std::min(result, dicLong(article, KEY("Bestand")) / m);
    }
    return result;
}

void updateBundleBestand(Articles& arts)
{
    ArticleStore& list = arts.store();
    for (int i = 0; i < list.count(); ++i) {
        Dict a = list.dict(i);
        const Value* members = a.find(KEY("ArtklBundleArray"));
        if (!members || !members->isArray() || members->toArray().isEmpty()) continue;
        if (dicLong(a, KEY("SollMan")) <= 0) continue;
        // Back to hundredths, so 3 bundles are stored as 300; a bundle that no member limits gets
        // 99999900.
        const int64_t b = bundleBestand(arts, a) * 100;
        // An unchanged stock must not mark the record as changed.
        if (b == dicLong(a, KEY("Bestand"))) continue;
        dicSetLong(a, KEY("Bestand"), b);
        list.setChanged(i);
    }
}

QString bestandText(const Dict& article)
{
    if (dicLong(article, KEY("SollMan")) < 0) return QString();
    QString text = QStringLiteral(" (") + hundredthsText(dicLong(article, KEY("Bestand")));
    if (const int64_t orders = dicLong(article, KEY("Auftrag")); orders != 0) text += QLatin1Char('-') + hundredthsText(orders);
    if (const int64_t ordered = dicLong(article, KEY("Bestellt")); ordered != 0) text += QLatin1Char('+') + hundredthsText(ordered);
    return text + QLatin1Char(')');
}
