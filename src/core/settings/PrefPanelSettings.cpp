/*
 * Ties the panel's controls to stored settings through two constant tables and moves values
 * between them by kind. settingBinding finds the row for a control, settingValue reads it with the
 * row's default, and storeSetting converts a value to the row's kind and writes it. settingInRange
 * has to be asked before storing, because storeSetting does not check limits. The row also decides
 * whether the value lives in prefs or secData. The last three functions bypass the tables and read
 * prefs by key.
 */
#include "core/settings/PrefPanelSettings.h"

#include "core/access/PrefAccess.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"

namespace {
using K = SettingKind;

// The default travels as 1 or 0 in the whole-number member, and defaultValue turns it back into a
// truth value.
constexpr SettingBinding flag(const char* control, const char* key, bool def,
                              SettingPlace place = SettingPlace::Prefs)
{
    return {control, key, K::Flag, def ? 1 : 0, 0, place};
}
// Limits left at 0 and 0 mean that settingInRange accepts any number.
constexpr SettingBinding whole(const char* control, const char* key, int64_t def, int64_t lowest = 0,
                               int64_t highest = 0)
{
    return {control, key, K::Whole, def, 0, SettingPlace::Prefs, lowest, highest};
}
// Percentages are kept as whole hundredths, so 250 is 2.50 and a limit of 10000 is 100 percent.
// The default is fixed at 0.
constexpr SettingBinding hundredths(const char* control, const char* key, int64_t lowest, int64_t highest)
{
    return {control, key, K::Hundredths, 0, 0, SettingPlace::Prefs, lowest, highest};
}
constexpr SettingBinding money(const char* control, const char* key) { return {control, key, K::Money}; }
// The default goes into the decimal member; the whole-number default before it is 0 and is not
// used for this kind.
constexpr SettingBinding decimal(const char* control, const char* key, double def)
{
    return {control, key, K::Decimal, 0, def};
}
constexpr SettingBinding text(const char* control, const char* key) { return {control, key, K::Text}; }
// Tag and Index are stored alike, as whole numbers. Only the kind tells a caller which of the two
// the number is, so a row must not be moved from one to the other.
constexpr SettingBinding tag(const char* control, const char* key, int64_t def,
                             SettingPlace place = SettingPlace::Prefs)
{
    return {control, key, K::Tag, def, 0, place};
}
constexpr SettingBinding index(const char* control, const char* key, int64_t def)
{
    return {control, key, K::Index, def};
}

// Nine digits stay below the 32-bit limit of 2147483647, so an old 32-bit entry can keep its type
// when such a number is stored.
constexpr int64_t largestNumber = 999'999'999;

// The defaults are those the code that reads each setting uses.
const SettingBinding general[] = {
    flag("askDeleteCheck", "AskDelete", true),
    flag("warnNotConnectedCheck", "WarnNotConnected", true),
    tag("editClosePopup", "EditCloseMode", 0),
};

// Control names must be unique over both tables, as the search stops at the first match. Rows go
// to prefs unless they name SecData, as the access rows at the end do. A changed default shows at
// once for each company that has no stored value, and it has to be changed in the code that reads
// the setting as well.
const SettingBinding company[] = {
    // VAT and currency
    decimal("EuroFaktorField", "EuroFaktor", 0.0),
    hundredths("verzugsZinsField", "VerzugsZins", 0, 10000),
    flag("rappenRundenCheck", "RappenRunden", false),
    // New records and lists
    flag("defaultWithoutAltCheck", "DefaultWithoutAlt", false),
    flag("noFristVorbeiCheck", "NoFristVorbeiFilter", false),
    flag("artklDKlickCheck", "ArtklDKlick", false),
    flag("nettoCheck", "DefaultNetto", false),
    flag("gewinnProzAufEKCheck", "GewinnProzAufEK", false),
    flag("defaultManuellCheck", "DefaultArtklManuell", false),
    flag("presetArtklNrCheck", "PresetArtklNr", false),
    flag("checkDoublette", "CheckDoublette", true),
    tag("persRemindPopup", "ShowPersRemind", 1),
    // Pictures
    flag("picsOnDiskCheck", "PicsOnDisk", false),
    // Documents and bookkeeping
    tag("buchenPopup", "SofortBuchen", 0),
    flag("debitorBuchungCheck", "DebitorBuchung", false),
    index("startStatusPopup", "StartStatus", 0),
    flag("mitgliederCheck", "DefaultChilds", false),
    flag("gewichtCheck", "DefaultGewicht", false),
    text("unserZeichenField", "UnserZeichen"),
    whole("fristAngebotField", "FristAngebot", 0, 0, 9999),
    hundredths("rabatt1ProzField", "Rabatt1Proz", 0, 10000),
    money("rabatt1SumField", "Rabatt1Sum"),
    hundredths("rabatt2ProzField", "Rabatt2Proz", 0, 10000),
    money("rabatt2SumField", "Rabatt2Sum"),
    flag("closeFormulareCheck", "CloseFormulare", false),
    flag("warnArtikelInsertCheck", "WarnArtikelInsert", true),
    index("warnStatusPopup", "WarnMahnung", 3),
    flag("xrechUseCheck", "XRechUse", false),
    // The own firm, as forms and e-invoices print it
    text("ownerFirmaField", "OwnerFirma"),
    text("ownerVornameField", "OwnerVorname"),
    text("ownerNachnameField", "OwnerNachname"),
    text("ownerZusatzField", "OwnerZusatz"),
    text("ownerStreetField", "OwnerStreet"),
    text("ownerOrtField", "OwnerOrt"),
    text("ownerCountryField", "OwnerCountry"),
    text("ownerEmailField", "OwnerEmail"),
    text("ownerTelField", "OwnerTel"),
    text("ownerFaxField", "OwnerFax"),
    text("ownerMobilField", "OwnerMobil"),
    text("ownerSteuerField", "OwnerSteuer"),
    text("xrechNameField", "XRechName"),
    text("xrechStreetField", "XRechStreet"),
    text("xrechPLZField", "XRechPLZ"),
    text("xrechOrtField", "XRechOrt"),
    text("xrechLandField", "XRechLand"),
    text("xrechKtoInhaberField", "XRechKtoInhaber"),
    text("xrechKtoIBANField", "XRechKtoIBAN"),
    text("xrechKtoBICField", "XRechKtoBIC"),
    text("xrechMailField", "XRechEmail"),
    text("xrechTelField", "XRechTel"),
    text("xrechUmstIDField", "XRechUmstID"),
    // The firm as a customer of its supplier, in XML purchase orders
    text("xmlBestellKundenNrField", "XmlBestellKundenNr"),
    text("xmlBestellEmailField", "XmlBestellEmail"),
    text("xmlBestellFirmaField", "XmlBestellFirma"),
    text("xmlBestellAnredeField", "XmlBestellAnrede"),
    text("xmlBestellVornameField", "XmlBestellVorname"),
    text("xmlBestellNameField", "XmlBestellName"),
    text("xmlBestellStrasseField", "XmlBestellStrasse"),
    text("xmlBestellPLZField", "XmlBestellPLZ"),
    text("xmlBestellOrtField", "XmlBestellOrt"),
    text("xmlBestellLandField", "XmlBestellLand"),
    text("xmlBestellWaehrungField", "XmlBestellWaehrung"),
    // Forms and output
    whole("borderLeftField", "BorderLeft", 16, 0, 200),
    whole("borderTopField", "BorderTop", 5, 0, 200),
    whole("borderRightField", "BorderRight", 16, 0, 200),
    decimal("borderBottomField", "BorderBottom", 20.0),
    decimal("linesZollField", "LinesZoll", 6.0),
    decimal("spaltenZollField", "SpaltenZoll", 12.0),
    text("senderEmailAddressField", "SenderEmailAddress"),
    tag("emailClientPopup", "EmailClient", 0),
    // Number ranges
    flag("BuchNr1NewYearCheck", "BuchNr1NewYear", true),
    whole("nextBuchNrField", "NextBuchNr", 0, 0, largestNumber),
    whole("nextPersNrField", "NextPersNr", 0, 0, largestNumber),
    whole("nextArtklNrField", "NextArtklNr", 0, 0, largestNumber),
    flag("FaktNr1NewYearCheck", "FaktNr1NewYear", true),
    flag("gutschriftRechNrCheck", "GutschriftRechNr", false),
    whole("nextFaktNrField", "NextFaktNr", 0, 0, largestNumber),
    whole("nextRechNrField", "NextRechNr", 0, 0, largestNumber),
    // Access
    flag("buchOnlyWithPWCheck", "BuchOnlyWithPW", false, SettingPlace::SecData),
    flag("formEditOnlyWithPWCheck", "FormEditOnlyWithPW", false, SettingPlace::SecData),
    flag("startOnlyWithPWCheck", "StartOnlyWithPW", false, SettingPlace::SecData),
    tag("mitarbeiterPopup", "MitarbeiterLink", 0, SettingPlace::SecData),
    flag("showOnlyMARecordsCheck", "ShowOnlyMARecords", false, SettingPlace::SecData),
};

// Gives a reference to the live dictionary, not a copy, so storeSetting writes straight into it.
Dict& placeOf(const SettingBinding& b) { return b.place == SettingPlace::SecData ? secData : prefs; }

// The default has the same value type that storeSetting writes for the kind, so a caller need not
// tell a default from a stored value. The four whole-number kinds leave the switch and share the
// return below it.
Value defaultValue(const SettingBinding& b)
{
    switch (b.kind) {
    case K::Flag: return Value(b.whole != 0);
    case K::Decimal: return Value(b.decimal);
    case K::Text: return Value(QString());
    case K::Money: return moneyNumber(b.whole);
    case K::Whole:
    case K::Hundredths:
    case K::Tag:
    case K::Index: break;
    }
    return Value::int64(b.whole);
}

// A whole number in the kind the setting had: an old file's 32-bit number stays one.
Value wholeNumber(const Value* old, int64_t v)
{
    // An old 32-bit 5 changed to 70000 stays 32-bit; changed to 3000000000 it becomes 64-bit,
    // since it would not fit. Without an old value the number is 64-bit.
    if (old && old->type() == ValueType::Int32 && v >= INT32_MIN && v <= INT32_MAX) return Value::int32(int32_t(v));
    return Value::int64(v);
}
} // namespace

std::span<const SettingBinding> generalSettingBindings() { return general; }
std::span<const SettingBinding> companySettingBindings() { return company; }

// Searches the general table first and compares names with their case. The pointer leads into a
// constant table, so it stays valid while the program runs and must not be freed. An unknown
// control gives null, which callers have to test.
const SettingBinding* settingBinding(const QString& control)
{
    for (std::span<const SettingBinding> table : {generalSettingBindings(), companySettingBindings()})
        for (const SettingBinding& b : table)
            if (control == QLatin1String(b.control)) return &b;
    return nullptr;
}

Value settingValue(const SettingBinding& b)
{
    const Value* v = placeOf(b).find(Key(b.key));
    // Only a missing key gives the default. A stored 0, false or empty text is an answer of its
    // own.
    if (!v) return defaultValue(b);
    // A number left under a text key by an old file reads as its digits.
    if (b.kind == K::Text && !v->isText()) {
        // Whole numbers are tried before the general number case, because number() on a double
        // keeps six significant digits: 1234567 would read as "1.23457e+06".
        if (v->isInteger()) return Value(QString::number(v->toInt64()));
        if (v->isNumber()) return Value(QString::number(v->toDouble()));
        // Under a text key, anything that is neither text nor a number reads as empty.
        return Value(QString());
    }
    // Apart from the text case above, the value comes back in the type it was stored with, which
    // in an old file may differ from the kind.
    return *v;
}

void storeSetting(const SettingBinding& b, const Value& v)
{
    Dict& d = placeOf(b);
    const Key key(b.key);
    // The row's kind decides the stored type, whatever type the caller passes, so a field's text
    // or number ends up in the form the setting expects.
    switch (b.kind) {
    case K::Flag: d.set(key, Value(v.toBool())); return;
    case K::Decimal: d.set(key, Value(v.toDouble())); return;
    case K::Text: d.set(key, Value(v.toText())); return;
    case K::Money: d.set(key, moneyNumber(v.toInt64())); return;
    case K::Whole:
    case K::Hundredths:
    case K::Tag:
    // The old value is looked up before set() replaces it, since its type decides the type of the
    // new one.
    case K::Index: d.set(key, wholeNumber(d.find(key), v.toInt64())); return;
    }
}

bool settingInRange(const SettingBinding& b, int64_t v)
{
    // Both limits at 0 stand for "no limits", so a row cannot express that only 0 is allowed. With
    // limits 0 and 9999 both ends pass, while -1 and 10000 do not.
    if (b.lowest == 0 && b.highest == 0) return true;
    return v >= b.lowest && v <= b.highest;
}

// A missing key is answered with def before the accessor is called, so the result does not depend
// on how the accessor treats absent keys. The tables are not consulted, so def should equal the
// default in the setting's row.
int64_t settingLong(Key k, int64_t def) { return prefHas(k) ? prefLong(k, def) : def; }
bool settingBool(Key k, bool def) { return prefHas(k) ? prefBool(k, def) : def; }
double settingDouble(Key k, double def) { return prefHas(k) ? prefDouble(k, def) : def; }
