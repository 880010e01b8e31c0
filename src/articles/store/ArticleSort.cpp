#include "articles/store/ArticleSort.h"

#include "articles/functions/PriceRows.h"
#include "articles/functions/Stock.h"
#include "articles/functions/SupplierEntries.h"
#include "core/access/RecordAccess.h"
#include "core/units/Currency.h"
#include "framework/store/DictStore.h"
#include "framework/store/CaseFolding.h"
#include "framework/store/Groups.h"
#include "framework/store/Permute.h"
#include "framework/store/RecordSortPath.h"
#include "framework/store/SideBySide.h"

#include <QStringView>

#include <algorithm>
#include <functional>

namespace {
enum class Kind { Number, Real, Text, None };

struct Item {
    int index = 0;
    double real = 0;
    int64_t n1 = 0, n2 = 0, n3 = 0;
    QString text;  // folded
};

struct Column {
    Kind kind = Kind::None;
    std::function<void(const Dict&, Item&)> fill;
    // A column that is one key's text or number is read in place along its path instead.
    Key plain = Key();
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
    auto longKey = [&number](Key k) {
        Column c = number([k](const Dict& d) { return dicLong(d, k); });
        c.plain = k;
        return c;
    };
    auto text = [](std::function<QString(const Dict&)> f) {
        return Column{Kind::Text, [f](const Dict& d, Item& it) { it.text = caseFolded(f(d)); }};
    };
    auto amount = [](std::function<int64_t(const Dict&)> f) {
        return Column{Kind::Real, [f](const Dict& d, Item& it) { it.real = comparableAmount(d, f(d)); }};
    };
    auto date = [](Key k) { return Column{Kind::Real, [k](const Dict& d, Item& it) { it.real = dateSeconds(d, k); }}; };

    if (key == QLatin1String("Link")) return longKey(KEY("Link"));
    if (key == QLatin1String("Pos")) return longKey(KEY("Pos"));
    auto textKey = [&text](Key k) {
        Column c = text([k](const Dict& d) { return dicString(d, k); });
        c.plain = k;
        return c;
    };
    if (key == QLatin1String("Name")) return textKey(KEY("ArtklBezeich"));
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
    return textKey(Key(key));
}

template <class T>
int cmp(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(Kind kind, const Item& a, const Item& b)
{
    if (kind == Kind::Real)
        if (int c = cmp(a.real, b.real)) return c;
    if (int c = cmp(a.n1, b.n1)) return c;
    if (int c = cmp(a.n2, b.n2)) return c;
    return cmp(a.n3, b.n3);
}

// What the sort of a text column moves: eight characters of the folded
// text from a depth on, packed so that comparing the numbers compares them,
// and the record's index.
struct TextKey {
    uint64_t lead;
    uint64_t next;
    uint32_t index;
};

uint64_t unitsOf(const QString& folded, qsizetype from)
{
    uint64_t units = 0;
    const qsizetype n = std::min<qsizetype>(folded.size() - from, 4);
    for (qsizetype k = 0; k < n; ++k) units |= uint64_t(folded[from + k].unicode()) << (16 * (3 - k));
    return units;
}

// Sorts keys[from, to), whose texts agree in their first `depth` units, by
// eight units at a time: a run that agrees in those too goes on at the next
// eight, so that no text is read more than once per depth. A text that ends
// counts as zeros there; where every text of a run ended the shorter goes
// first, as QString::compare orders a text before its continuation; equal
// texts keep their places. A long range is sorted and its runs gone through
// side by side: the runs share nothing, and the texts are only read.
template <bool ascending>
void sortTexts(std::vector<TextKey>& keys, size_t from, size_t to, const std::vector<QString>& texts, qsizetype depth)
{
    constexpr size_t manyKeys = 20'000;
    for (size_t i = from; i < to; ++i) {
        const QString& t = texts[keys[i].index];
        keys[i].lead = unitsOf(t, depth);
        keys[i].next = unitsOf(t, depth + 4);
    }
    const auto less = [](const TextKey& a, const TextKey& b) {
        if (a.lead != b.lead) return ascending ? a.lead < b.lead : a.lead > b.lead;
        if (a.next != b.next) return ascending ? a.next < b.next : a.next > b.next;
        return a.index < b.index;
    };
    const auto first = keys.begin() + std::ptrdiff_t(from), last = keys.begin() + std::ptrdiff_t(to);
    sortSideBySide(first, last, less);  // a short range on this thread alone
    const auto sameStart = [&keys](size_t a, size_t b) { return keys[a].lead == keys[b].lead && keys[a].next == keys[b].next; };
    const auto sortRuns = [&](size_t begin, size_t end) {
        for (size_t run = begin; run < end;) {
            size_t runEnd = run + 1;
            while (runEnd < end && sameStart(runEnd, run)) ++runEnd;
            if (runEnd - run > 1) {
                bool goesOn = false;
                for (size_t i = run; i < runEnd && !goesOn; ++i) goesOn = texts[keys[i].index].size() > depth + 8;
                if (goesOn) {
                    sortTexts<ascending>(keys, run, runEnd, texts, depth + 8);
                } else {
                    std::sort(keys.begin() + std::ptrdiff_t(run), keys.begin() + std::ptrdiff_t(runEnd),
                              [&texts](const TextKey& a, const TextKey& b) {
                                  const qsizetype la = texts[a.index].size(), lb = texts[b.index].size();
                                  if (la != lb) return ascending ? la < lb : la > lb;
                                  return a.index < b.index;
                              });
                }
            }
            run = runEnd;
        }
    };
    if (to - from < manyKeys) {
        sortRuns(from, to);
        return;
    }
    // Four parts, each cut where a run ends.
    constexpr int parts = 4;
    size_t cuts[parts + 1] = {from};
    for (int q = 1; q < parts; ++q) {
        size_t c = std::max(cuts[q - 1], from + (to - from) * size_t(q) / parts);
        while (c > from && c < to && sameStart(c - 1, c)) ++c;
        cuts[q] = c;
    }
    cuts[parts] = to;
    readSideBySide(parts, 1, parts, [&](int p, int pEnd, int) {
        for (; p < pEnd; ++p) sortRuns(cuts[p], cuts[p + 1]);
    });
}

// Texts compare by their UTF-16 units, as QString::compare does; equal ones by their places.
std::vector<int> textOrder(const std::vector<QString>& texts, bool ascending)
{
    std::vector<TextKey> keys(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) keys[i].index = uint32_t(i);
    if (ascending) sortTexts<true>(keys, 0, keys.size(), texts, 0);
    else sortTexts<false>(keys, 0, keys.size(), texts, 0);
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order[i] = int(keys[i].index);
    return order;
}
} // namespace

void KeptSortTexts::clear()
{
    key = Key();
    texts.clear();
    known.clear();
}

void KeptSortTexts::changed(int index)
{
    if (index >= 0 && index < int(known.size())) {
        known[size_t(index)] = 0;
        texts[size_t(index)] = QString();
    }
}

void KeptSortTexts::appended(int index)
{
    if (index == int(known.size())) {
        known.push_back(0);
        texts.emplace_back();
    } else {
        clear();
    }
}

void KeptSortTexts::removed(int index)
{
    if (index >= 0 && index < int(known.size())) {
        known.erase(known.begin() + index);
        texts.erase(texts.begin() + index);
    } else {
        clear();
    }
}

void KeptSortTexts::reordered(const std::vector<int>& order)
{
    if (order.size() != known.size()) {
        clear();
        return;
    }
    permuteInPlace(texts, order);
    permuteInPlace(known, order);
}

std::vector<int> articleSortOrder(const DictStore& articles, const QString& key, bool ascending, const Array& groups,
                                  KeptSortTexts* kept)
{
    const int n = articles.count();
    const Column column = columnOf(key, groups);
    // The position keeps its order whatever the direction of the header.
    if (key == QLatin1String("Pos")) ascending = true;
    if (column.kind == Kind::Text && !column.plain.isEmpty() && kept) {
        if (kept->key != column.plain || int(kept->known.size()) != n) {
            kept->clear();
            kept->key = column.plain;
            kept->texts.resize(size_t(n));
            kept->known.assign(size_t(n), 0);
        }
        if (std::find(kept->known.begin(), kept->known.end(), 0) != kept->known.end()) {
            const std::vector<const Value*> values = RecordSortPath(column.plain).findAll(articles.data().items());
            // Side by side: a text's count is atomic and nothing else is touched
            // (no container handle); the records do not change while the list waits.
            readSideBySide(n, 20'000, 4, [&](int from, int to, int) {
                for (int i = from; i < to; ++i) {
                    if (kept->known[size_t(i)]) continue;
                    const Value* v = values[size_t(i)];
                    kept->texts[size_t(i)] = v ? caseFolded(v->toText()) : QString();
                    kept->known[size_t(i)] = 1;
                }
            });
        }
        return textOrder(kept->texts, ascending);
    }
    // A plain key's values are read in place for all records at once, fetched ahead.
    const std::vector<const Value*> values = column.plain.isEmpty() ? std::vector<const Value*>()
                                                                    : RecordSortPath(column.plain).findAll(articles.data().items());
    if (column.kind == Kind::Text) {
        std::vector<QString> texts(static_cast<size_t>(n));
        if (!values.empty()) {
            readSideBySide(n, 20'000, 4, [&](int from, int to, int) {
                for (int i = from; i < to; ++i)
                    if (const Value* v = values[size_t(i)]) texts[size_t(i)] = caseFolded(v->toText());
            });
        } else {
            Item it;
            for (int i = 0; i < n; ++i) {
                column.fill(articles.dict(i), it);
                texts[size_t(i)] = std::move(it.text);
            }
        }
        return textOrder(texts, ascending);
    }
    std::vector<Item> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Item& it = items[size_t(i)];
        it.index = i;
        if (!values.empty()) it.n1 = sortLongOf(values[size_t(i)]);
        else if (column.fill) column.fill(articles.dict(i), it);
    }
    const Kind kind = column.kind;
    sortSideBySide(items, [kind, ascending](const Item& a, const Item& b) {
        const int c = kind == Kind::None ? 0 : compareNumbers(kind, a, b);
        if (c != 0) return ascending ? c < 0 : c > 0;
        return a.index < b.index;
    });
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = items[size_t(i)].index;
    return order;
}
