/*
 * Reads and writes single addresses of a person through one lookup, address(), whose orFirst flag
 * carries the two index rules. Without an address the getters answer empty, zero or none, and the
 * setters do nothing. The setters change the dictionary the lookup returns and rely on it being a
 * handle to the person's own data, not a copy. The Address Book id has its own path: its key
 * depends on the station, and it is read and written at the exact index only.
 */
#include "contacts/functions/PersonAddress.h"

#include "core/access/RecordAccess.h"
#include "framework/store/Link.h"

namespace {
Key adrKey() { return KEY("PersAdrArray"); }

// The address at idx; with orFirst an index past the end reads address 0.
std::optional<Dict> address(const Dict& person, int64_t idx, bool orFirst)
{
    const Value* v = person.find(adrKey());
    if (!v || !v->isArray()) return std::nullopt;
    const Array a = v->toArray();
    // A negative index is treated like one past the end. With two addresses, index 5 reads address
    // 0 when orFirst is set and gives none otherwise.
    if (idx < 0 || idx >= a.size()) {
        if (!orFirst) return std::nullopt;
        idx = 0;
    }
    // An empty array has no element even at index 0, so the result is checked before use.
    const Value* e = a.ptrAt(int(idx));
    if (!e || !e->isDict()) return std::nullopt;
    return e->toDict();
}

// Shared by the fixed-key getters: an index outside the array gives an empty text, never the
// invoice address.
QString fixed(const Dict& person, int64_t idx, Key key)
{
    std::optional<Dict> a = address(person, idx, false);
    return a ? dicString(*a, key) : QString();
}
} // namespace

int persAdrCount(const Dict& person)
{
    // Counts the elements without looking at their type, while persAdr also requires a dictionary
    // at the index.
    const Value* v = person.find(adrKey());
    return v && v->isArray() ? v->toArray().size() : 0;
}

std::optional<Dict> persAdr(const Dict& person, int64_t idx) { return address(person, idx, false); }

QString persAdrString(const Dict& person, Key key, int64_t idx)
{
    // The fallback concerns the index, not the key: an existing address that lacks the key is not
    // filled up from address 0.
    std::optional<Dict> a = address(person, idx, true);
    return a ? dicString(*a, key) : QString();
}

bool persAdrHas(const Dict& person, int64_t idx, Key key)
{
    std::optional<Dict> a = address(person, idx, true);
    return a && a->contains(key);
}

int64_t persAdrLong(const Dict& person, int64_t idx, Key key)
{
    std::optional<Dict> a = address(person, idx, true);
    return a ? dicLong(*a, key) : 0;
}

QString persAdrTitel(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Titel")); }
QString persAdrName1(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Name1")); }
QString persAdrName2(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Name2")); }
QString persAdrStrasse(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Strasse")); }
QString persAdrPLZ(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("PLZ")); }
QString persAdrOrt(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Ort")); }
QString persAdrLand(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Land")); }
QString persAdrTelefon(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Telefon")); }
QString persAdrFax(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Fax")); }
QString persAdrMobil(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Mobil")); }
QString persAdrPrivat(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Privat")); }
QString persAdrAnrede(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("Anrede")); }
QString persAdrIhrZeichen(const Dict& p, int64_t idx) { return fixed(p, idx, KEY("IhrZeichen")); }

QString persAdrPlzOrt(const Dict& p, int64_t idx)
{
    // The address is looked up once for both parts. The blank stays when one is missing: "12345"
    // without a town gives "12345 "; without an address the result is empty.
    std::optional<Dict> a = address(p, idx, false);
    if (!a) return QString();
    return dicString(*a, KEY("PLZ")) + QLatin1Char(' ') + dicString(*a, KEY("Ort"));
}

QString persAdrName1Disp(const Dict& p, int64_t idx)
{
    // Reads through persAdrString, so an index past the end shows the name of address 0;
    // persAdrName2Disp gives an empty text there.
    return splitNameForDisplay(persAdrString(p, KEY("Name1"), idx));
}

QString persAdrName2Disp(const Dict& p, int64_t idx) { return splitNameForDisplay(persAdrName2(p, idx)); }

std::optional<Date> persAdrGeburtstag(const Dict& p, int64_t idx)
{
    std::optional<Dict> a = address(p, idx, false);
    if (!a) return std::nullopt;
    const Value* v = a->find(KEY("Geburtstag"));
    // A birthday stored as anything but a date counts as none.
    if (!v || !v->isDate()) return std::nullopt;
    return v->toDate();
}

// Stations below 2 share the plain key, while station 3 uses "ABID3". The built key is kept until
// the station number changes; the start value -1 makes the first call build it.
Key persAdrABIDKey()
{
    const int64_t station = ownStation();
    if (station < 2) return KEY("ABID");
    static Key cached;
    static int64_t cachedStation = -1;
    if (station != cachedStation) {
        cached = Key(QStringLiteral("ABID%1").arg(station));
        cachedStation = station;
    }
    return cached;
}

// Answers none, not an empty text, when the key is missing or its value is no text.
std::optional<QString> persAdrABID(const Dict& p, int64_t idx)
{
    std::optional<Dict> a = address(p, idx, false);
    if (!a) return std::nullopt;
    const Value* v = a->find(persAdrABIDKey());
    if (!v || !v->isText()) return std::nullopt;
    return v->toText();
}

bool persAdrSetString(Dict& p, int64_t idx, Key key, const QString& value)
{
    std::optional<Dict> a = address(p, idx, true);
    // False therefore means either that there is no address to write to or that the text was
    // already stored.
    if (!a) return false;
    // Compared as stored, so a text with line breaks that is already there is no change.
    return dicSetStringChanged(*a, key, lineBreaksToBars(value));
}

void persAdrSetBool(Dict& p, int64_t idx, Key key, bool flag)
{
    if (std::optional<Dict> a = address(p, idx, true)) dicSetBool(*a, key, flag);
}

void persAdrSetLong(Dict& p, int64_t idx, Key key, int64_t value)
{
    if (std::optional<Dict> a = address(p, idx, true)) dicSetLong(*a, key, value);
}

void persAdrSetABID(Dict& p, int64_t idx, const std::optional<QString>& value)
{
    // No fallback here: an id meant for a missing address would otherwise replace that of the
    // invoice address.
    std::optional<Dict> a = address(p, idx, false);
    if (!a) return;
    // An empty id is treated like none and removes the key, so that no empty id is stored.
    if (value && !value->isEmpty()) a->set(persAdrABIDKey(), Value(*value));
    else a->remove(persAdrABIDKey());
}

// "Meier<Anna" is shown as "Anna Meier", "Meier<" as "Meier", and a company without "<" as stored.
QString splitNameForDisplay(const QString& stored)
{
    const qsizetype lt = stored.indexOf(QLatin1Char('<'));
    if (lt < 0) return stored;
    const QString first = stored.mid(lt + 1);
    const QString last = stored.left(lt);
    if (first.isEmpty()) return last;
    return first + QLatin1Char(' ') + last;
}

// Answers the position in the array; elements that are no dictionaries are skipped but still
// count, so the result fits the other functions here.
int64_t adrIdx4Link(const Dict& person, int64_t addressLink, int64_t defaultIndex)
{
    const Value* v = person.find(adrKey());
    if (!v || !v->isArray()) return defaultIndex;
    const Array a = v->toArray();
    for (int i = 0; i < a.size(); ++i) {
        const Value* e = a.ptrAt(i);
        if (e && e->isDict() && dicLong(e->toDict(), KEY("Link")) == addressLink) return i;
    }
    return defaultIndex;
}
