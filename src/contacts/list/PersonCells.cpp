/*
 * Turns a person record into the texts and colours of the list's own columns. columnSlot() maps a
 * column's stored name to a slot through the table, and text() and textColor() cast that slot back
 * to PersonColumn to choose what to read from the record. Most cells come straight from the record
 * or its address 0; group and payment names are resolved through the Persons object, which is only
 * pointed to and so must outlive the cells. With g.debug on, some cells also carry internal ids.
 */
#include "contacts/list/PersonCells.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/DateText.h"
#include "framework/store/Groups.h"

namespace {
// The stored column names; the column settings keep them.
const ColumnSlot<PersonColumn> personColumns[] = {
    {"Nr", PersonColumn::Nr},           {"Titel", PersonColumn::Titel},
    {"Name1", PersonColumn::Name1},     {"Name2", PersonColumn::Name2},
    {"Strasse", PersonColumn::Strasse}, {"PLZ", PersonColumn::PLZ},
    {"Ort", PersonColumn::Ort},         {"Land", PersonColumn::Land},
    {"Telefon", PersonColumn::Telefon}, {"Fax", PersonColumn::Fax},
    {"Mobil", PersonColumn::Mobil},     {"E-Mail", PersonColumn::EMail},
    {"Status", PersonColumn::Status},   {"Gruppe", PersonColumn::Gruppe},
    {"Umsatz", PersonColumn::Umsatz},   {"Gewinn", PersonColumn::Gewinn},
    {"R-Datum", PersonColumn::RDatum},  {"Zahlart", PersonColumn::Zahlart},
    {"Geburtstag", PersonColumn::Geburtstag}, {"Remind", PersonColumn::Remind},
    {"Bemerk1", PersonColumn::Bemerk1}, {"Bemerk2", PersonColumn::Bemerk2},
    {"DataSize", PersonColumn::DataSize}, {"Image", PersonColumn::Image},
    {"Debug", PersonColumn::Debug},
};

// A missing key and a value of another type both give none, so toDate() is called only on a real
// date.
std::optional<Date> dateOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? std::optional<Date>(v->toDate()) : std::nullopt;
}

QString amount(const Dict& d, Key k)
{
    // An amount of 0 cents leaves the cell empty, while negative amounts are still written.
    const int64_t cents = dicLong(d, k);
    return cents == 0 ? QString() : amountText(cents, QString(), true);
}

bool syncedWithAddressBook(const Dict& person)
{
    // Needs both the sync flag and an Address Book id. text() dereferences the id on the strength
    // of this test, so the has_value() part must stay.
    return persAdrLong(person, 0, KEY("PersSyncAB")) != 0 && persAdrABID(person, 0).has_value();
}
} // namespace

QString rechStatusText(int64_t status)
{
    // The index is the status plus 2, so -2 takes the empty first text, 6 takes texts[8] "Mahnung"
    // and 8 takes the last, texts[10] "Gesperrt". A new text has to keep this order and move the
    // bound below.
    static const char* const texts[] = {"",          "Interessent", "Angebot", "Auftrag",        "Bestätigung", "Lieferschein",
                                        "Rechnung",  "Erinnerung",  "Mahnung", "Letzte Mahnung", "Gesperrt"};
    if (status >= -2 && status <= 8) return QString::fromUtf8(texts[status + 2]);
    if (status >= 9 && status <= 13) return QString();
    return QStringLiteral("Datensatz defekt");
}

int PersonCells::columnSlot(const QString& ident) const { return columnSlotOf(personColumns, ident); }

QString PersonCells::text(const ListColumn& column, const Dict& p, int)
{
    // The switch has no default, so a compiler can warn about an enumerator without a case; a slot
    // outside the enum falls through to the empty text at the end.
    switch (PersonColumn(column.slot)) {
    case PersonColumn::EMail: return persAdrString(p, KEY("E-Mail"), 0);
    case PersonColumn::Telefon: return persAdrString(p, KEY("Telefon"), 0);
    case PersonColumn::Fax: return persAdrString(p, KEY("Fax"), 0);
    case PersonColumn::Mobil: return persAdrString(p, KEY("Mobil"), 0);
    case PersonColumn::Land: return persAdrString(p, KEY("Land"), 0);
    case PersonColumn::Ort: return persAdrString(p, KEY("Ort"), 0);
    case PersonColumn::Strasse: return persAdrString(p, KEY("Strasse"), 0);
    case PersonColumn::Titel: return persAdrString(p, KEY("Titel"), 0);
    case PersonColumn::Bemerk1: return dicString(p, KEY("Bemerk1"));
    case PersonColumn::Bemerk2: return dicString(p, KEY("Bemerk2"));
    case PersonColumn::Nr: return dicString(p, KEY("Nr"));
    case PersonColumn::Status: return rechStatusText(dicLong(p, KEY("RechStatus")));
    case PersonColumn::Name1: return persAdrName1Disp(p, 0);
    case PersonColumn::Name2: return persAdrName2Disp(p, 0);
    case PersonColumn::Gruppe: {
        const Value* set = p.find(KEY("GroupIdxSet"));
        // The type is tested before toIndexSet() is used, and a person without groups gets an
        // empty cell.
        if (!set || !set->isIndexSet() || set->toIndexSet().isEmpty()) return QString();
        return linkedNamesText(Value(pers_->groupArray()), set->toIndexSet(), 0, 200).text();
    }
    case PersonColumn::RDatum: return dayNumberText(dicLong(p, KEY("LastBuy")), 1);
    case PersonColumn::Umsatz: return amount(p, KEY("Umsatz"));
    case PersonColumn::Gewinn: return amount(p, KEY("Gewinn"));
    case PersonColumn::PLZ: {
        const QString plz = persAdrString(p, KEY("PLZ"), 0);
        // The id is dereferenced without a test of its own because syncedWithAddressBook() has
        // already found one.
        if (g.debug && syncedWithAddressBook(p)) return fmt(QStringLiteral("%@:%@"), plz, *persAdrABID(p, 0));
        return plz;
    }
    case PersonColumn::Geburtstag: return dateText(persAdrGeburtstag(p, 0), 1);
    case PersonColumn::Remind: return dateText(dateOf(p, KEY("RemindTime")), 1);
    case PersonColumn::Zahlart: {
        // The link may lead to no payment method, and then the name stays empty. In debug the link
        // follows in hexadecimal: link 26 ends the cell in ":1A", none found gives ":0".
        std::optional<Dict> z = zahlart4Link(*pers_, dicLong(p, KEY("ZahlartLink")));
        const QString name = z ? dicString(*z, KEY("Name")) : QString();
        return g.debug ? fmt(QStringLiteral("%@:%lX"), name, z ? dicLong(*z, KEY("Link")) : 0) : name;
    }
    case PersonColumn::DataSize: return fmt(QStringLiteral("%ld "), dicLong(p, KEY("DataSize")));
    case PersonColumn::Image: return QString();
    case PersonColumn::Debug: return dicString(p, KEY("IcalId"));
    }
    return QString();
}

QColor PersonCells::textColor(const ListColumn& column, const Dict& p)
{
    switch (PersonColumn(column.slot)) {
    case PersonColumn::Status: {
        const int64_t s = dicLong(p, KEY("RechStatus"));
        // 6 to 8 are "Mahnung", "Letzte Mahnung" and "Gesperrt"; 5, "Erinnerung", keeps the
        // default. An invalid QColor stands for no colour of its own.
        return s >= 6 && s <= 8 ? QColor(Qt::red) : QColor();
    }
    case PersonColumn::PLZ: return syncedWithAddressBook(p) ? QColor::fromRgbF(0, 0.7f, 0) : QColor();
    default: return QColor();
    }
}
