/*
 * Builds the starting lists of salutations, payment methods and person groups from constant tables
 * in the code. Each call makes new dictionaries, so a caller may change its list without affecting
 * the result of a later call.
 */
#include "contacts/store/PersonDefaults.h"

#include "core/access/RecordAccess.h"

Array defaultAnreden()
{
    // The placeholder <KNACHNAME> is stored as it stands; nothing is filled in here. The three
    // rows with empty texts bring the list to nine entries.
    static const char* const rows[][2] = {
        {"", "Sehr geehrte Damen und Herren,"},
        {"Herr", "Sehr geehrter Herr <KNACHNAME>,"},
        {"Frau", "Sehr geehrte Frau <KNACHNAME>,"},
        {"Firma", "Sehr geehrte Damen und Herren,"},
        {"Herr und Frau", "Sehr geehrte Frau <KNACHNAME>, sehr geehrter Herr <KNACHNAME>,"},
        {"Familie", "Sehr geehrte Familie <KNACHNAME>,"},
        {"", ""},
        {"", ""},
        {"", ""},
    };
    Array a;
    for (const auto& r : rows) {
        Dict d;
        dicSetString(d, KEY("Name"), QString::fromUtf8(r[0]));
        dicSetString(d, KEY("Text"), QString::fromUtf8(r[1]));
        a.append(Value(d));
    }
    return a;
}

Array defaultZahlarten()
{
    // One row becomes one dictionary: "14 Tage" gives Zahlfrist 14, Skontofrist 8, SkontoProz 200
    // and UxZeile "#U4".
    struct Row {
        const char* name;
        int64_t zahlfrist, skontofrist, skontoProz;
        const char* ux;
    };
    // "8 Tage" has no term of its own: it is a name the user fills in.
    static const Row rows[] = {
        {"Unbestimmt", 0, 0, 0, "#U1"},  {"Bar/Scheck", 0, 0, 0, "#U2"},   {"8 Tage", 0, 0, 0, "#U3"},
        {"14 Tage", 14, 8, 200, "#U4"}, {"21 Tage", 21, 8, 200, "#U5"},   {"30 Tage", 30, 8, 200, "#U6"},
        {"Bankeinzug", 0, 0, 0, "#U7"}, {"Kreditkarte", 0, 0, 0, "#U8"}, {"Nachnahme", 0, 0, 0, "#U9"},
    };
    Array a;
    for (const Row& r : rows) {
        Dict d;
        dicSetString(d, KEY("Name"), QString::fromUtf8(r.name));
        dicSetLong(d, KEY("Zahlfrist"), r.zahlfrist);
        dicSetLong(d, KEY("Skontofrist"), r.skontofrist);
        dicSetLong(d, KEY("SkontoProz"), r.skontoProz);
        dicSetString(d, KEY("UxZeile"), QString::fromLatin1(r.ux));
        a.append(Value(d));
    }
    return a;
}

Array defaultPersonGroups()
{
    static const char* const names[] = {"Kunde", "Lieferant", "Interessent", "Privat", "Mitarbeiter"};
    Array a;
    // The Link comes from the position, so the order of the names matters: a name put in front of
    // "Privat" would move it from Link 4 to 5. The bound must match the length of the table.
    for (int i = 0; i < 5; ++i) {
        Dict d;
        dicSetString(d, KEY("Name"), QString::fromUtf8(names[i]));
        dicSetLong(d, KEY("Link"), i + 1);
        if (i < 2) dicSetBool(d, KEY("NoDelete"), true);
        a.append(Value(d));
    }
    return a;
}
