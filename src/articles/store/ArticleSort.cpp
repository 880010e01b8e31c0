#include "articles/store/ArticleSort.h"

#include "articles/functions/PriceRows.h"
#include "articles/functions/Stock.h"
#include "articles/functions/SupplierEntries.h"
#include "core/access/RecordAccess.h"
#include "core/units/Currency.h"
#include "framework/store/DictStore.h"
#include "framework/store/Groups.h"

#include <algorithm>
#include <functional>

namespace {
enum class Kind { Number, Real, Text, None };

struct Item {
    int index = 0;
    double real = 0;
    int64_t n1 = 0, n2 = 0, n3 = 0;
    QString text;
};

struct Column {
    Kind kind = Kind::None;
    std::function<void(const Dict&, Item&)> fill;
};

double dateSeconds(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? v->toDate().secondsSince2001 : -1e300;
}

// An amount in the units of the second currency, so that amounts of both currencies compare.
double comparableAmount(const Dict& d, int64_t cents)
{
    const double f = euroFactor();
    return dicBool(d, KEY("Euro")) && f > 0 ? double(cents) * f : double(cents);
}

Column columnOf(const QString& key, const Array& groups)
{
    auto number = [](std::function<int64_t(const Dict&)> f) {
        return Column{Kind::Number, [f](const Dict& d, Item& it) { it.n1 = f(d); }};
    };
    auto longKey = [&number](Key k) { return number([k](const Dict& d) { return dicLong(d, k); }); };
    auto text = [](std::function<QString(const Dict&)> f) {
        return Column{Kind::Text, [f](const Dict& d, Item& it) { it.text = f(d).toCaseFolded(); }};
    };
    auto amount = [](std::function<int64_t(const Dict&)> f) {
        return Column{Kind::Real, [f](const Dict& d, Item& it) { it.real = comparableAmount(d, f(d)); }};
    };
    auto date = [](Key k) { return Column{Kind::Real, [k](const Dict& d, Item& it) { it.real = dateSeconds(d, k); }}; };

    if (key == QLatin1String("Link")) return longKey(KEY("Link"));
    if (key == QLatin1String("Pos")) return longKey(KEY("Pos"));
    if (key == QLatin1String("Name")) return text([](const Dict& d) { return dicString(d, KEY("ArtklBezeich")); });
    if (key == QLatin1String("ChangeTime"))
        return Column{Kind::Real, [](const Dict& d, Item& it) {
                          it.real = dateSeconds(d, KEY("ChangeTime"));
                          it.n1 = d.contains(KEY("ChangeSet")) ? 1 : 0;
                          it.n2 = d.contains(KEY("SyncArray")) ? 1 : 0;
                      }};
    if (key == QLatin1String("FormArtklType"))
        return Column{Kind::Number, [](const Dict& d, Item& it) {
                          it.n1 = dicLong(d, KEY("FormArtklType"));
                          const Value* m = d.find(KEY("ArtklBundleArray"));
                          it.n2 = m && m->isArray() ? m->toArray().size() : 0;
                      }};
    if (key == QLatin1String("Preis")) return amount([](const Dict& d) { return artklVk(d, 0); });
    if (key == QLatin1String("Umsatz")) return amount([](const Dict& d) { return dicLong(d, KEY("Umsatz")); });
    if (key == QLatin1String("Gewinn")) return amount([](const Dict& d) { return dicLong(d, KEY("Gewinn")); });
    for (const char* k : {"MwstIdx", "Bestand", "Auftrag", "Bestellt", "Verkauft", "ArtklGebinde", "DataSize", "Mitarbeiter"})
        if (key == QLatin1String(k)) return longKey(Key(key));
    if (key == QLatin1String("Soll")) return number([](const Dict& d) { return artklSoll(d); });
    if (key == QLatin1String("L-Nr"))
        return text([](const Dict& d) { return liefString(d, aktLiefPos(d), KEY("LiefName")); });
    if (key == QLatin1String("BestellNr"))
        return text([](const Dict& d) { return liefString(d, aktLiefPos(d), KEY("ArtklBestellNr")); });
    if (key == QLatin1String("EK")) return number([](const Dict& d) { return artklEk(d, aktLiefPos(d), 0); });
    for (int n = 2; n <= 5; ++n)
        if (key == QStringLiteral("VK%1").arg(n)) return number([n](const Dict& d) { return artklVk(d, n - 1); });
    if (key == QLatin1String("RemindTime")) return date(KEY("RemindTime"));
    if (key == QLatin1String("CreateTime")) return date(KEY("CreateTime"));
    if (key == QLatin1String("Image"))
        return number([](const Dict& d) { return d.contains(KEY("Image")) || dicBool(d, KEY("PicOnDisk")) ? 1 : 0; });
    if (key == QLatin1String("Gruppe"))
        // Always from the groups as they are now: a kept key goes stale when the groups move.
        return Column{Kind::Number, [groups](const Dict& d, Item& it) {
                          const Value* s = d.find(KEY("GroupIdxSet"));
                          it.n1 = calcGroupSortWords(groups, s && s->isIndexSet() ? s->toIndexSet() : IndexSet());
                          Dict rec = d;
                          dicSetLong(rec, KEY("GroupSortWords"), it.n1);
                      }};
    if (key.isEmpty()) return Column{};
    const Key k(key);
    return text([k](const Dict& d) { return dicString(d, k); });
}

template <class T>
int cmp(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareItems(Kind kind, const Item& a, const Item& b)
{
    switch (kind) {
    case Kind::Real:
        if (int c = cmp(a.real, b.real)) return c;
        [[fallthrough]];
    case Kind::Number:
        if (int c = cmp(a.n1, b.n1)) return c;
        if (int c = cmp(a.n2, b.n2)) return c;
        return cmp(a.n3, b.n3);
    case Kind::Text:
        return a.text.compare(b.text);
    case Kind::None:
        return 0;
    }
    return 0;
}
} // namespace

std::vector<int> articleSortOrder(const DictStore& articles, const QString& key, bool ascending, const Array& groups)
{
    const int n = articles.count();
    const Column column = columnOf(key, groups);
    // The position keeps its order whatever the direction of the header.
    if (key == QLatin1String("Pos")) ascending = true;
    std::vector<Item> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Item& it = items[size_t(i)];
        it.index = i;
        if (column.fill) column.fill(articles.dict(i), it);
    }
    const Kind kind = column.kind;
    std::sort(items.begin(), items.end(), [kind, ascending](const Item& a, const Item& b) {
        const int c = compareItems(kind, a, b);
        if (c != 0) return ascending ? c < 0 : c > 0;
        return a.index < b.index;
    });
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = items[size_t(i)].index;
    return order;
}
