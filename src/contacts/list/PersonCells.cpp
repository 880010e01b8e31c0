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
std::optional<Date> dateOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? std::optional<Date>(v->toDate()) : std::nullopt;
}

QString amount(const Dict& d, Key k)
{
    const int64_t cents = dicLong(d, k);
    return cents == 0 ? QString() : amountText(cents, QString(), true);
}

bool syncedWithAddressBook(const Dict& person)
{
    return persAdrLong(person, 0, KEY("PersSyncAB")) != 0 && persAdrABID(person, 0).has_value();
}
} // namespace

QString rechStatusText(int64_t status)
{
    static const char* const texts[] = {"",          "Interessent", "Angebot", "Auftrag",        "Bestätigung", "Lieferschein",
                                        "Rechnung",  "Erinnerung",  "Mahnung", "Letzte Mahnung", "Gesperrt"};
    if (status >= -2 && status <= 8) return QString::fromUtf8(texts[status + 2]);
    if (status >= 9 && status <= 13) return QString();
    return QStringLiteral("Datensatz defekt");
}

std::optional<QString> personCellText(const Persons& pers, const Dict& p, const QString& c)
{
    static const char* const addressKeys[] = {"E-Mail", "Telefon", "Fax", "Mobil", "Land", "Ort", "Strasse", "Titel"};
    for (const char* k : addressKeys)
        if (c == QLatin1String(k)) return persAdrString(p, Key(c), 0);
    for (const char* k : {"Bemerk1", "Bemerk2", "Nr"})
        if (c == QLatin1String(k)) return dicString(p, Key(c));
    if (c == QLatin1String("Status")) return rechStatusText(dicLong(p, KEY("RechStatus")));
    if (c == QLatin1String("Name1")) return persAdrName1Disp(p, 0);
    if (c == QLatin1String("Name2")) return persAdrName2Disp(p, 0);
    if (c == QLatin1String("Gruppe")) {
        const Value* set = p.find(KEY("GroupIdxSet"));
        if (!set || !set->isIndexSet() || set->toIndexSet().isEmpty()) return QString();
        return linkedNamesText(Value(pers.groupArray()), set->toIndexSet(), 0, 200).text();
    }
    if (c == QLatin1String("R-Datum")) return dayNumberText(dicLong(p, KEY("LastBuy")), 1);
    if (c == QLatin1String("Umsatz")) return amount(p, KEY("Umsatz"));
    if (c == QLatin1String("Gewinn")) return amount(p, KEY("Gewinn"));
    if (c == QLatin1String("PLZ")) {
        const QString plz = persAdrString(p, KEY("PLZ"), 0);
        if (g.debug && syncedWithAddressBook(p)) return fmt(QStringLiteral("%@:%@"), plz, *persAdrABID(p, 0));
        return plz;
    }
    if (c == QLatin1String("Geburtstag")) return dateText(persAdrGeburtstag(p, 0), 1);
    if (c == QLatin1String("Remind")) return dateText(dateOf(p, KEY("RemindTime")), 1);
    if (c == QLatin1String("Zahlart")) {
        std::optional<Dict> z = zahlart4Link(pers, dicLong(p, KEY("ZahlartLink")));
        const QString name = z ? dicString(*z, KEY("Name")) : QString();
        return g.debug ? fmt(QStringLiteral("%@:%lX"), name, z ? dicLong(*z, KEY("Link")) : 0) : name;
    }
    if (c == QLatin1String("DataSize")) return fmt(QStringLiteral("%ld "), dicLong(p, KEY("DataSize")));
    if (c == QLatin1String("Image")) return QString();
    if (c == QLatin1String("Debug")) return dicString(p, KEY("IcalId"));
    return std::nullopt;
}

std::optional<QColor> personCellColor(const Dict& p, const QString& c)
{
    if (c == QLatin1String("Status")) {
        const int64_t s = dicLong(p, KEY("RechStatus"));
        if (s >= 6 && s <= 8) return QColor(Qt::red);
    } else if (c == QLatin1String("PLZ") && syncedWithAddressBook(p)) {
        return QColor::fromRgbF(0, 0.7f, 0);
    }
    return std::nullopt;
}
