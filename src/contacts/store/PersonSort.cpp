/*
 * Computes the order of the person list for one column without moving a record. The column name is
 * turned into a source and a field key; fields that lie at a fixed place are fetched for all
 * records in one pass along a path, the others are computed record by record. Each record then
 * gives exactly one key to PersonSortKeys, which sorts the keys and hands back the record indices.
 * The caller applies that order to the store.
 */
#include "contacts/store/PersonSort.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonNumbers.h"
#include "contacts/store/PersonSortKeys.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "framework/store/DictStore.h"
#include "framework/store/Groups.h"
#include "framework/store/RecordSortPath.h"

namespace {
// Where a column's value comes from: read in place along a path, or computed from the whole record.
enum class Source { Long, Date, AddressText, Text, Nr, Geburtstag, Gruppe, Image, None };

struct Column {
    Source source = Source::None;
    Key key;
};

Column columnOf(const QString& key)
{
    // An empty column name sorts by Link, as the "Link" column does.
    if (key.isEmpty() || key == QLatin1String("Link")) return {Source::Long, KEY("Link")};
    if (key == QLatin1String("Status")) return {Source::Long, KEY("RechStatus")};
    if (key == QLatin1String("ChangeTime")) return {Source::Date, KEY("ChangeTime")};
    if (key == QLatin1String("CreateTime")) return {Source::Date, KEY("CreateTime")};
    if (key == QLatin1String("Remind")) return {Source::Date, KEY("RemindTime")};
    for (const char* k : {"Titel", "Name1", "Name2", "Land", "PLZ", "Ort", "Strasse", "E-Mail", "Telefon", "Fax",
                          "Mobil"})
        if (key == QLatin1String(k)) return {Source::AddressText, Key(key)};
    if (key == QLatin1String("Bemerk1") || key == QLatin1String("Bemerk2")) return {Source::Text, Key(key)};
    // "Käufe" is not ASCII, so the names are decoded as UTF-8; read as Latin-1 the ä would become
    // two characters and the column would never match.
    for (const char* k : {"Umsatz", "Gewinn", "Käufe", "Mitarbeiter", "DataSize"})
        if (key == QString::fromUtf8(k)) return {Source::Long, Key(key)};
    if (key == QLatin1String("R-Datum")) return {Source::Long, KEY("LastBuy")};
    if (key == QLatin1String("Zahlart")) return {Source::Long, KEY("ZahlartLink")};
    if (key == QLatin1String("Nr")) return {Source::Nr, KEY("Nr")};
    if (key == QLatin1String("Geburtstag")) return {Source::Geburtstag, Key()};
    if (key == QLatin1String("Gruppe")) return {Source::Gruppe, Key()};
    if (key == QLatin1String("Image")) return {Source::Image, Key()};
    // An unknown column gives all records the same key, so they fall back to the order of
    // "LastPos".
    return {};
}

RecordSortPath pathOf(const Column& c)
{
    // Address texts are read from the first address only (PersAdrArray, element 0, field).
    // Computed columns get an empty path, which tells personSortOrder to fetch nothing for them.
    switch (c.source) {
    case Source::Long:
    case Source::Date:
    case Source::Text:
    case Source::Nr: return RecordSortPath(c.key);
    case Source::AddressText: return RecordSortPath(KEY("PersAdrArray")).then(0).then(c.key);
    default: return RecordSortPath();
    }
}

QString textOf(const Value* v) { return v ? v->toText() : QString(); }

// "Nr": integers by value in the middle, the texts without one below "1" before them, the others after.
void addNr(PersonSortKeys& keys, const Value* v, int64_t lastPos)
{
    // The rank keeps the two ways of comparing apart. Mixed they would run in a circle: 9 is below
    // 10 by value, "10" below "1a" and "1a" below "9" as text. With ranks, 9 and 10 have rank 1
    // and "1a", being above "1", has rank 2, so the order is 9, 10, 1a.
    const QString nr = textOf(v);
    const int64_t n = PersonNumbers::integerValue(nr);
    if (n != 0) keys.addNumber(1, n, lastPos);
    else keys.addText(QString::compare(nr, QStringLiteral("1"), Qt::CaseInsensitive) < 0 ? 0 : 2, nr, lastPos);
}

double geburtstagOf(const Dict& d, bool full)
{
    std::optional<Date> b = persAdrGeburtstag(d, 0);
    // Persons without a birthday come before all others when ascending and after them when
    // descending.
    if (!b) return -1e300;
    if (full) return b->secondsSince2001;
    const int64_t day = dayNumberOfDate(*b);
    // Month times 31 plus day grows through the year without two days sharing a number: 31 January
    // is 62, 1 February 63, 28 February 90 and 1 March 94.
    return double(monthOfDayNumber(day) * 31 + dayOfMonthOfDayNumber(day));
}
} // namespace

std::vector<int> personSortOrder(const DictStore& persons, const QString& key, bool ascending, const Array& groups,
                                 bool fullBirthday)
{
    const std::vector<Value>& records = persons.data().items();
    const int n = int(records.size());
    const Column column = columnOf(key);
    const std::vector<const Value*> lastPos = RecordSortPath(KEY("LastPos")).findAll(records);
    const RecordSortPath path = pathOf(column);
    const std::vector<const Value*> values = path.isEmpty() ? std::vector<const Value*>() : path.findAll(records);

    PersonSortKeys keys;
    keys.reserve(n);
    // PersonSortKeys numbers the keys by the order of the calls, so every pass must add exactly
    // one key, even for a column without a value; a skipped record would shift all later indices.
    for (int i = 0; i < n; ++i) {
        const int64_t pos = sortLongOf(lastPos[size_t(i)]);
        const Value* v = values.empty() ? nullptr : values[size_t(i)];
        switch (column.source) {
        case Source::Long: keys.addNumber(0, sortLongOf(v), pos); break;
        case Source::Date: keys.addReal(v && v->isDate() ? v->toDate().secondsSince2001 : -1e300, pos); break;
        case Source::AddressText:
        case Source::Text: keys.addText(0, textOf(v), pos); break;
        case Source::Nr: addNr(keys, v, pos); break;
        case Source::Geburtstag: keys.addReal(geburtstagOf(persons.dict(i), fullBirthday), pos); break;
        case Source::Gruppe: {
            // Always from the groups as they are now: a cached key would go stale when groups move.
            const Dict d = persons.dict(i);
            const Value* s = d.find(KEY("GroupIdxSet"));
            keys.addNumber(0, calcGroupSortWords(groups, s && s->isIndexSet() ? s->toIndexSet() : IndexSet()), pos);
            break;
        }
        case Source::Image: {
            const Dict d = persons.dict(i);
            keys.addNumber(0, persAdrHas(d, 0, KEY("Image")) || persAdrHas(d, 0, KEY("PicOnDisk")) ? 1 : 0, pos);
            break;
        }
        case Source::None: keys.addNumber(0, 0, pos); break;
        }
    }
    // Descending turns round rank and value, but ties still go by ascending "LastPos" and index.
    return keys.takeOrder(ascending);
}
