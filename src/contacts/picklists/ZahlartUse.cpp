/*
 * Guards the deletion of payment methods and converts their numeric cells between typed text and
 * stored integers. The use check goes from the persons to the person template and last to the
 * documents; it stops at the first hit and returns the message for it. Writing picks the
 * conversion by column name and reading by enum value, so a new column has to be added to both
 * paths.
 */
#include "contacts/picklists/ZahlartUse.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/neighbours/PersonListServices.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/DecimalText.h"

namespace {
const QStringList wholeColumns = {QStringLiteral("Zahlfrist"), QStringLiteral("Skontofrist"), QStringLiteral("Mahnfrist"),
                                  QStringLiteral("Netto"), QStringLiteral("Lastschrift")};
const QStringList switchColumns = {QStringLiteral("Netto"), QStringLiteral("Lastschrift")};

int64_t switchValue(const QString& text)
{
    // Trimming and lower-casing let " Ja " and "X" count as on. Other text is on only when it
    // reads as a non-zero whole number: "2" gives 1, "nein" gives 0.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("ja") || t == QLatin1String("x")) return 1;
    return t.toLongLong() != 0 ? 1 : 0;
}
} // namespace

std::optional<QString> zahlartInUse(const Persons& pers, const Dict& method)
{
    const int64_t link = dicLong(method, KEY("Link"));
    const QString name = dicString(method, KEY("Name"));
    if (link == 0) return std::nullopt;  // a method without identity is named by none
    const PersonStore& persons = pers.store();
    // Deleted persons still have a place in the store, so they are passed over here and do not
    // block the deletion.
    for (int i = 0; i < persons.count(); ++i) {
        if (persons.isDeleted(i)) continue;
        const Dict p = persons.dict(i);
        if (dicLong(p, KEY("ZahlartLink")) == link)
            return fmt(loc(QStringLiteral("Zahlart \"%@\" kann nicht gelöscht werden, weil sie von \"%@\" verwendet wird.")),
                       name, persAdrName1Disp(p, 0));
    }
    if (std::optional<Dict> templ = pers.personenDefault(); templ && dicLong(*templ, KEY("ZahlartLink")) == link)
        return fmt(loc(QStringLiteral("Zahlart \"%@\" kann nicht gelöscht werden, weil sie von \"%@\" verwendet wird.")),
                   name, QStringLiteral("Voreinstellung für neue Personen"));
    if (auto doc = personListServices().documentWithZahlart(link))
        return fmt(loc(QStringLiteral("Zahlart \"%@\" kann nicht gelöscht werden, weil sie von Fakturierung %d/%ld verwendet wird.")),
                   name, doc->number, doc->year);
    return std::nullopt;
}

bool setZahlartNumber(Dict& method, const QString& column, const QString& text)
{
    const Key key = Key(column);
    int64_t v = 0;
    // Switches are tested before whole numbers because both lists hold Netto and Lastschrift; the
    // other way round "ja" would fail as a number and be stored as 0.
    if (column == QLatin1String("SkontoProz")) v = decimalToHundredths(text);
    else if (switchColumns.contains(column)) v = switchValue(text);
    else if (wholeColumns.contains(column)) v = text.trimmed().toLongLong();
    else return false;
    dicSetLong(method, key, v);
    return true;
}

const ColumnSlot<ZahlartNumberColumn> zahlartNumberColumns[6] = {
    {"Zahlfrist", ZahlartNumberColumn::Zahlfrist},   {"Skontofrist", ZahlartNumberColumn::Skontofrist},
    {"SkontoProz", ZahlartNumberColumn::SkontoProz}, {"Mahnfrist", ZahlartNumberColumn::Mahnfrist},
    {"Netto", ZahlartNumberColumn::Netto},           {"Lastschrift", ZahlartNumberColumn::Lastschrift},
};

QString zahlartNumberText(const Dict& method, ZahlartNumberColumn column)
{
    // Indexed by the enum's value, so the keys must stand in the order of its enumerators:
    // SkontoProz is 2 and takes the third key.
    static const Key keys[] = {KEY("Zahlfrist"), KEY("Skontofrist"), KEY("SkontoProz"),
                               KEY("Mahnfrist"), KEY("Netto"),       KEY("Lastschrift")};
    const int64_t v = dicLong(method, keys[int(column)]);
    switch (column) {
    case ZahlartNumberColumn::SkontoProz:
        // A rate of 0 shows as an empty cell, 250 as a decimal.
        return v ? hundredthsText(v) : QString();
    case ZahlartNumberColumn::Netto:
    case ZahlartNumberColumn::Lastschrift:
        return v ? QStringLiteral("Ja") : QString();
    case ZahlartNumberColumn::Zahlfrist:
    case ZahlartNumberColumn::Skontofrist:
    case ZahlartNumberColumn::Mahnfrist:
        return v ? QString::number(v) : QString();
    }
    return QString();
}
