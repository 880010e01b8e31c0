/*
 * Translates kind and order channel numbers into texts. A company's own list of kinds takes
 * precedence over the built-in table, which also supplies the entries of a new list. Numbers out
 * of range give an empty string.
 */
#include "documents/store/FaktKinds.h"

#include "core/access/RecordAccess.h"

namespace {
struct KindText {
    const char* name;
    const char* shortCode;
};
// The position is the kind number stored in the records, so reordering entries would rename
// existing documents.
constexpr KindText kinds[FaktKind::count] = {
    {"Angebot", "AG"},        {"Auftrag", "AU"},  {"Auftragsbestätigung", "AB"}, {"Lieferschein", "LS"},
    {"Rechnung", "RG"},       {"Erinnerung", "ER"}, {"Mahnung", "MA"},           {"Letzte Mahnung", "LM"},
    {"Bestellung", "PO"},     {"Gutschrift", "GU"}, {"Brief", "BR"},             {"Formularart12", "12"},
    {"Formularart13", "13"}, {"Formularart14", ""},
};
} // namespace

QString defaultKindName(int kind)
{
    return kind >= 0 && kind < FaktKind::count ? QString::fromUtf8(kinds[kind].name) : QString();
}

QString kindShortCode(int kind)
{
    return kind >= 0 && kind < FaktKind::datedCount ? QString::fromUtf8(kinds[kind].shortCode) : QString();
}

Array defaultFormArtArray()
{
    Array a;
    for (int k = 0; k < FaktKind::count; ++k)
        a.append(Value(Dict{{KEY("Name"), Value(defaultKindName(k))}, {KEY("Link"), Value(k + 1)}}));
    return a;
}

QString kindName(const Array& formArtArray, int kind)
{
    if (kind < 0 || kind >= FaktKind::count) return QString();
    // The entry is taken by position, not by its Link, so the list must stay in kind order. An
    // entry that is no dictionary falls back to the built-in name.
    const Value v = formArtArray.at(kind);
    return v.isDict() ? dicString(v.toDict(), KEY("Name")) : defaultKindName(kind);
}

QString faktDeviceName(int64_t device)
{
    static const char* const names[] = {"",           "Computer",   "Mobil",    "Tablet",    "E-Mail",
                                        "Nachbestellung", "Empfehlung", "Facebook", "Stammkunde"};
    // The bound 9 is the number of names above and must grow with them. Channel 0 gives an empty
    // text, just like an unknown number.
    return device >= 0 && device < 9 ? QString::fromUtf8(names[device]) : QString();
}
