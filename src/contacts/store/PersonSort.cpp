#include "contacts/store/PersonSort.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonNumbers.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/DayNumbers.h"
#include "framework/store/DictStore.h"
#include "framework/store/Groups.h"

#include <QHash>
#include <algorithm>
#include <functional>

namespace {
enum class Kind { Number, Real, Text, None };

struct Item {
    int index;
    int64_t lastPos;
    int64_t rank = 0;  // groups the values first: numbers against texts of "Nr"
    int64_t number = 0;
    double real = 0;
    QString text;
};

QString adr0(const Dict& d, Key k) { return persAdrString(d, k, 0); }

double dateSeconds(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? v->toDate().secondsSince2001 : -1e300;
}

// The column and how its value is taken out of a record.
struct Column {
    Kind kind = Kind::None;
    std::function<void(const Dict&, Item&)> fill;
};

Column columnOf(const QString& key, const Array& groups)
{
    auto number = [](Key k) {
        return Column{Kind::Number, [k](const Dict& d, Item& it) { it.number = dicLong(d, k); }};
    };
    auto date = [](Key k) { return Column{Kind::Real, [k](const Dict& d, Item& it) { it.real = dateSeconds(d, k); }}; };
    auto addressText = [](Key k) { return Column{Kind::Text, [k](const Dict& d, Item& it) { it.text = adr0(d, k); }}; };
    auto text = [](Key k) { return Column{Kind::Text, [k](const Dict& d, Item& it) { it.text = dicString(d, k); }}; };

    if (key.isEmpty() || key == QLatin1String("Link")) return number(KEY("Link"));
    if (key == QLatin1String("Status")) return number(KEY("RechStatus"));
    if (key == QLatin1String("ChangeTime")) return date(KEY("ChangeTime"));
    if (key == QLatin1String("CreateTime")) return date(KEY("CreateTime"));
    if (key == QLatin1String("Remind")) return date(KEY("RemindTime"));
    for (const char* k : {"Titel", "Name1", "Name2", "Land", "PLZ", "Ort", "Strasse", "E-Mail", "Telefon", "Fax",
                          "Mobil"})
        if (key == QLatin1String(k)) return addressText(Key(key));
    if (key == QLatin1String("Bemerk1") || key == QLatin1String("Bemerk2")) return text(Key(key));
    for (const char* k : {"Umsatz", "Gewinn", "Käufe", "Mitarbeiter", "DataSize"})
        if (key == QString::fromUtf8(k)) return number(Key(key));
    if (key == QLatin1String("R-Datum")) return number(KEY("LastBuy"));
    if (key == QLatin1String("Zahlart")) return number(KEY("ZahlartLink"));
    if (key == QLatin1String("Nr")) {
        return Column{Kind::Number, [](const Dict& d, Item& it) {
                          const QString nr = dicString(d, KEY("Nr"));
                          const int64_t v = PersonNumbers::integerValue(nr);
                          it.text = nr;
                          if (v != 0) {
                              it.rank = 1;
                              it.number = v;
                          } else {
                              it.rank = QString::compare(nr, QStringLiteral("1"), Qt::CaseInsensitive) < 0 ? 0 : 2;
                          }
                      }};
    }
    if (key == QLatin1String("Geburtstag")) {
        const bool full = g.optionKey != 0;
        return Column{Kind::Real, [full](const Dict& d, Item& it) {
                          std::optional<Date> b = persAdrGeburtstag(d, 0);
                          if (!b) {
                              it.real = -1e300;
                          } else if (full) {
                              it.real = b->secondsSince2001;
                          } else {
                              const int64_t day = dayNumberOfDate(*b);
                              it.real = double(monthOfDayNumber(day) * 31 + dayOfMonthOfDayNumber(day));
                          }
                      }};
    }
    if (key == QLatin1String("Gruppe")) {
        // Always from the groups as they are now: a cached key would go stale when groups move.
        return Column{Kind::Number, [groups](const Dict& d, Item& it) {
                          Dict rec = d;
                          const Value* s = d.find(KEY("GroupIdxSet"));
                          it.number = calcGroupSortWords(groups, s && s->isIndexSet() ? s->toIndexSet() : IndexSet());
                          dicSetLong(rec, KEY("GroupSortWords"), it.number);
                      }};
    }
    if (key == QLatin1String("Image")) {
        return Column{Kind::Number, [](const Dict& d, Item& it) {
                          it.number = persAdrHas(d, 0, KEY("Image")) || persAdrHas(d, 0, KEY("PicOnDisk")) ? 1 : 0;
                      }};
    }
    return Column{};
}

int compareValues(Kind kind, const Item& a, const Item& b)
{
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    switch (kind) {
    case Kind::Number:
        if (a.rank == 1 || a.text.isNull()) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        return QString::compare(a.text, b.text, Qt::CaseInsensitive);
    case Kind::Real:
        return a.real < b.real ? -1 : (a.real > b.real ? 1 : 0);
    case Kind::Text:
        return QString::compare(a.text, b.text, Qt::CaseInsensitive);
    case Kind::None:
        return 0;
    }
    return 0;
}
} // namespace

std::vector<int> personSortOrder(const DictStore& persons, const QString& key, bool ascending, const Array& groups)
{
    const int n = persons.count();
    const Column column = columnOf(key, groups);
    std::vector<Item> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Dict d = persons.dict(i);
        Item& it = items[size_t(i)];
        it.index = i;
        it.lastPos = dicLong(d, KEY("LastPos"));
        if (column.fill) column.fill(d, it);
    }
    const Kind kind = column.kind;
    std::sort(items.begin(), items.end(), [kind, ascending](const Item& a, const Item& b) {
        int c = compareValues(kind, a, b);
        if (c != 0) return ascending ? c < 0 : c > 0;
        if (a.lastPos != b.lastPos) return a.lastPos < b.lastPos;
        return a.index < b.index;
    });
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = items[size_t(i)].index;
    return order;
}
