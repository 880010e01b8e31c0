/*
 * Expands the placeholders for a customer, a second and third person and an employee, and compares
 * the text with the values their records should supply. customer() builds the linked records: a
 * customer with four addresses, another customer to whom one of them refers, a payment method, two
 * groups and an employee. Each test hands runCases() a table of lines together with customer() as
 * the common setup. The lambda of a case changes what that case is about, mostly an address Link
 * or a person in recordContext, or a single field reached through person().
 */
#include "forms/placeholders/PlaceholderFixture.h"

#include "contacts/functions/PersonAddress.h"

#include <gtest/gtest.h>

namespace {

// Fields that are not listed are absent from the dictionary, not stored as empty strings. The
// fallback cases depend on that: a street left out here has to be found in another address.
Dict address(std::initializer_list<std::pair<const char*, QString>> fields)
{
    Dict a;
    for (const auto& [k, v] : fields) dicSetString(a, Key(k), v);
    return a;
}

class PersonPlaceholders : public PlaceholderFixture {
public:
    // Hans Müller at his main address, his delivery address, a firm's address
    // without street (Link 13) and a branch billed to another customer (Link 14).
    void customer()
    {
        // The "<" separates last name and first name. "Müller<Hans" prints as "Hans Müller" for
        // <KNAME1>, as "Müller" for <KNACHNAME> and as "Hans" for <KVORNAME>; only <KNAME1_ORG>
        // shows it as stored.
        Dict main = address({{"Titel", "Herr"}, {"Name1", "Müller<Hans"}, {"Strasse", "Hauptstraße 12"},
                             {"PLZ", "12345"}, {"Ort", "Musterstadt"}, {"Land", "Deutschland"},
                             {"Telefon", "030 1"}, {"Fax", "030 2"}, {"Mobil", "0170 3"}, {"Privat", "030 4"},
                             {"E-Mail", "hans@example.de"}, {"RechE-Mail", "rechnung@example.de"},
                             {"Anrede", "Sehr geehrter Herr Müller,"}, {"IhrZeichen", "HM"},
                             {"Position", "Leiter"}, {"Abteilung", "Einkauf"}});
        dicSetDate(main, KEY("Geburtstag"), *dayNumberToDate(day(1980, 3, 15)));
        // Has neither street, town, phone nor birthday. As invoice address it borrows street, town
        // and country from the main address, while <KTEL> and <KGEBURT> stay empty, so adding one
        // of these fields here would defeat those cases.
        Dict firm = address({{"Name1", "Muster GmbH"}, {"Name2", "Schulz<Eva"}});
        // With this flag Name1 is the firm and Name2 the contact, so <KNACHNAME> and <KVORNAME>
        // are split from "Schulz<Eva". In the main address, which lacks the flag, <KFIRMA> and
        // <KNAME2> are empty.
        dicSetBool(firm, KEY("IsFirma"), true);
        // Needed under its own number because the branch below refers to it by K-200 in
        // PersAltKdNr. The member also serves the cases that need a second, a third or a
        // replacement person.
        other = addPerson("K-200", {address({{"Name1", "Zentrale AG"}, {"Strasse", "Ring 1"}, {"PLZ", "80331"},
                                             {"Ort", "München"}, {"Land", "Österreich"}})});
        // The order counts. Without a delivery Link the second address, Lager Nord, is used, and
        // the cases reach the third and fourth as 13 and 14. A further address therefore belongs
        // at the end.
        Dict p = addPerson("K-100", {main,
                                     address({{"Name1", "Lager Nord"}, {"Strasse", "Hafenweg 3a"}, {"PLZ", "20457"},
                                              {"Ort", "Hamburg"}, {"Telefon", "040 5"}, {"Titel", "Frau"}}),
                                     firm, address({{"Name1", "Filiale"}, {"PersAltKdNr", "K-200"}})});
        // These belong to the person and not to one of the addresses. Some are printed under two
        // names: BLZ by <KBLZ> and <KBIC>, Konto by <KKTONR> and <KIBAN>, Bemerk2 by <KBEMERK2>
        // and <KFAINTERN>.
        for (const auto& [k, v] : std::initializer_list<std::pair<const char*, QString>>{
                 {"Url", "www.example.de"}, {"Bemerk1", "Stammkunde"}, {"Bemerk2", "intern"}, {"UmstId", "DE123"},
                 {"EigKdNr", "L-7"}, {"Bank", "Sparkasse"}, {"BLZ", "BYLADEM1001"}, {"Konto", "DE02120300000000202051"}})
            dicSetString(p, Key(k), v);
        // Money is given in cents: 123450 prints as 1.234,50 and -2500 as -25,00. Format D
        // multiplies by 1.08, giving 1.333,26, and format W spells the digits before the comma
        // only.
        dicSetMoney(p, KEY("Umsatz"), 123450);
        dicSetMoney(p, KEY("Gewinn"), -2500);
        dicSetLong(p, KEY("Käufe"), 3);
        // Stored as a day number, whereas Geburtstag and RemindTime are stored as dates. <KDATUM>
        // reads the one kind, <KGEBURT> and <KERINNERUNG> the other.
        dicSetLong(p, KEY("LastBuy"), day(2026, 2, 28));
        dicSetDate(p, KEY("RemindTime"), *dayNumberToDate(day(2026, 4, 1)));
        Array z = pers->zahlarten().data();
        z.append(Value(Dict{{KEY("Link"), Value(960)}, {KEY("Name"), Value("Vorkasse")}}));
        pers->zahlarten().reset();
        // Matches the Link of the entry appended above; <KZAHLART> prints the Name of that entry,
        // "Vorkasse".
        dicSetLong(p, KEY("ZahlartLink"), 960);
        Array groups = pers->groupArray();
        groups.append(Value(Dict{{KEY("Link"), Value(105)}, {KEY("Name"), Value("Händler")}}));
        groups.append(Value(Dict{{KEY("Link"), Value(106)}, {KEY("Name"), Value("Nord")}}));
        // Both Links must exist in the group array, since <KGRUPPE> looks up their names and joins
        // them with a comma: "Händler, Nord".
        p.set(KEY("GroupIdxSet"), Value(IndexSet{105, 106}));
        // Assigned after the last field is set, so the context has the complete person whether or
        // not a Dict is copied here.
        recordContext.pers = p;
        employee = addPerson("M-1", {address({{"Name1", "Meier<Jan"}, {"Name2", "Vertrieb"}, {"Telefon", "030 9"},
                                               {"Fax", "030 8"}, {"Mobil", "0171 2"}, {"E-Mail", "jan@firma.de"}})});
        // The address of the employee on its own has no Url; <KMITARBEITERURL> reads it from the
        // person.
        dicSetString(employee, KEY("Url"), "jan.firma.de");
    }
    // Returns a reference into the context, so a change made by a case reaches the person being
    // expanded. recordContext.pers must hold a value, which is so after customer() and until a
    // case resets it.
    Dict& person() { return *recordContext.pers; }
    Dict other, employee;
};

} // namespace

// rechAdrLink picks the invoice address. An unknown Link such as 99 falls back to the main
// address, and 14 leads through PersAltKdNr to K-200, so that even <KNUMMER> changes.
TEST_F(PersonPlaceholders, InvoiceAddress)
{
    // The inner lambda captures the Link by value, because it runs only after invoice() has
    // returned.
    auto invoice = [](int64_t link) { return [link] { recordContext.rechAdrLink = link; }; };
    runCases(
             {
                 {"<KNUMMER>: <KANREDE> <KNAME1>", "K-100: Herr Hans Müller"},
                 {"<kname1>", "Hans Müller"},
                 {"<KNACHNAME>, <KVORNAME>", "Müller, Hans"},
                 {"<KNAME1_ORG>", "Müller<Hans"},
                 {"[<KFIRMA>][<KNAME2>][<KNACHNAME2>][<KVORNAME2>]", "[][][][]"},
                 {"<KSTRASSE>|<KORT>|<KPLZ>|<KSTADT>|<KLAND>", "Hauptstraße 12|12345 Musterstadt|12345|Musterstadt|Deutschland"},
                 {"<KTEL> <KFAX> <KMOBIL> <KPRIV>", "030 1 030 2 0170 3 030 4"},
                 {"<KEMAIL> <KRECHEMAIL>", "hans@example.de rechnung@example.de"},
                 {"<KTXTANR>", "Sehr geehrter Herr Müller,"},
                 {"<KZEICHEN> <KPOSITION> <KABTEILUNG>", "HM Leiter Einkauf"},
                 {"<KGEBURT> <KGEBURT,,D> <KGEBURT,,E>", "15.03.80 15.03.1980 15. März 1980"},
                 {"<KNAME1,,D>|<KNAME1,,3>", "Ha|Han"},
                 // a firm's address: the contact in Name2, the street of the main address
                 {"<KFIRMA>|<KNAME1>|<KNAME2>|<KANSPRECH>", "Muster GmbH|Muster GmbH|Eva Schulz|Eva Schulz", invoice(13)},
                 {"<KNACHNAME>, <KVORNAME>|<KNACHNAME2>, <KVORNAME2>", "Schulz, Eva|Schulz, Eva", invoice(13)},
                 {"<KSTRASSE>|<KORT>|<KPLZ>|<KSTADT>|<KLAND>", "Hauptstraße 12|12345 Musterstadt|12345|Musterstadt|Deutschland",
                  invoice(13)},
                 {"[<KGEBURT>][<KTEL>]", "[][]", invoice(13)},
                 // a Link the person does not have: the main address
                 {"<KNAME1>", "Hans Müller", invoice(99)},
                 // an address billed to another customer: that one's main address
                 {"<KNUMMER>: <KNAME1>, <KSTRASSE>, <KORT>", "K-200: Zentrale AG, Ring 1, 80331 München", invoice(14)},
             },
             [this] { customer(); });
}

// Missing fields are not all filled from the invoice address: country and e-mail are, but
// <KLIEFERMOBIL> stays empty although the main address has a mobile number. The street is split
// before its last word if that is a house number, and the blank stays with the first part:
// "Hafenweg " and "3a".
TEST_F(PersonPlaceholders, DeliveryAddress)
{
    auto delivery = [](int64_t link) { return [link] { recordContext.liefAdrLink = link; }; };
    runCases(
             {
                 // without a delivery Link: address 1
                 {"<KLIEFERANREDE> <KLIEFERNAME>|<KLIEFERSTRASSE>|<KLIEFERORT>", "Frau Lager Nord|Hafenweg 3a|20457 Hamburg"},
                 {"<KLIEFERPLZ> <KLIEFERSTADT>|<KLIEFERTEL>", "20457 Hamburg|040 5"},
                 // what the delivery address lacks comes from the invoice address
                 {"<KLIEFERLAND>|<KLIEFERLANDISO>|<KLIEFEREMAIL>", "Deutschland|DEU|hans@example.de"},
                 {"[<KLIEFERNAME2>][<KLIEFERNACHNAME>][<KLIEFERMOBIL>]", "[][][]"},
                 {"<KLIEFERSTRASSEOHNENR>|<KLIEFERHAUSNR>", "Hafenweg |3a"},
                 // a delivery address without street: the invoice street
                 {"<KLIEFERSTRASSE>|<KLIEFERSTRASSEOHNENR>|<KLIEFERHAUSNR>", "Hauptstraße 12|Hauptstraße |12", delivery(13)},
                 {"<KLIEFERNAME>|<KLIEFERNAME2>|<KLIEFERNACHNAME>, <KLIEFERVORNAME>", "Muster GmbH|Eva Schulz|Schulz, Eva",
                  delivery(13)},
                 {"<KLIEFERORT>", "12345 Musterstadt", delivery(13)},
                 // a street whose last word is no number keeps it
                 {"<KLIEFERSTRASSEOHNENR>|<KLIEFERHAUSNR>|", "Am Markt||",
                  [this] { persAdrSetString(person(), 1, KEY("Strasse"), "Am Markt"); }},
                 // a delivery address of another customer
                 {"<KLIEFERNAME>, <KLIEFERSTRASSE>, <KLIEFERLAND>, <KLIEFERLANDISO>", "Zentrale AG, Ring 1, Österreich, AUT",
                  delivery(14)},
                 // a person with its main address only: that one
                 {"<KLIEFERNAME>|<KLIEFERSTRASSE>", "Zentrale AG|Ring 1", [this] { recordContext.pers = other; }},
             },
             [this] { customer(); });
}

// Each prefix reads its own member of recordContext, so "K2" sees pers2, "K3" sees pers3 and
// "KMITARBEITER" sees mitarbeiter. Where none is set the placeholder vanishes and does not fall
// back to the customer.
TEST_F(PersonPlaceholders, OtherPersonsAndTheEmployee)
{
    runCases(
             {
                 {"[<K2NAME1>][<K3NAME1>][<KMITARBEITERNAME1>]", "[][][]"},
                 {"<K2NUMMER>: <K2NAME1>, <K2STRASSE>, <K2ORT>, <K2LAND>", "K-200: Zentrale AG, Ring 1, 80331 München, Österreich",
                  [this] { recordContext.pers2 = other; }},
                 {"<K3NUMMER> <K3NAME1>|<K2NAME1>", "K-200 Zentrale AG|", [this] { recordContext.pers3 = other; }},
                 {"<K2ANREDE><K2NAME2>", "", [this] { recordContext.pers2 = other; }},
                 // a second person alone: the customer's values are empty
                 {"[<KNAME1>]<K2NAME1>", "[]Zentrale AG",
                  [this] {
                      // Removes the customer that customer() has put there, to show that <K2NAME1>
                      // does not depend on one.
                      recordContext.pers.reset();
                      recordContext.pers2 = other;
                  }},
                 {"<KMITARBEITERNAME1>|<KMITARBEITERNAME2>|<KMITARBEITERTEL>|<KMITARBEITERFAX>|<KMITARBEITERMOBIL>",
                  "Jan Meier|Vertrieb|030 9|030 8|0171 2", [this] { recordContext.mitarbeiter = employee; }},
                 {"<KMITARBEITEREMAIL> <KMITARBEITERURL>", "jan@firma.de jan.firma.de",
                  [this] { recordContext.mitarbeiter = employee; }},
             },
             [this] { customer(); });
}

// Several cases check what a missing field means: no NoMwst gives "Nein", no Einzugsart gives
// "Keine Lastschrift", and without Inhaber the account holder is the customer's own name.
TEST_F(PersonPlaceholders, FiguresBankAndNotes)
{
    runCases(
             {
                 {"<KURL> <KBEMERK1> <KBEMERK2> <KFAINTERN>", "www.example.de Stammkunde intern intern"},
                 {"<KGRUPPE>", "Händler, Nord"},
                 {"<KZAHLART>", "Vorkasse"},
                 {"<KERINNERUNG,,D>", "01.04.2026"},
                 {"[<KERINNERUNG>]", "[]", [this] { person().remove(KEY("RemindTime")); }},
                 {"<KUMSTID> <KNOMWST> <KEIGNR>", "DE123 Nein L-7"},
                 {"<KNOMWST>", "Ja", [this] { dicSetBool(person(), KEY("NoMwst"), true); }},
                 {"<KKTOINHABER>", "Hans Müller"},
                 {"<KKTOINHABER>", "Erika Müller", [this] { dicSetString(person(), KEY("Inhaber"), "Erika Müller"); }},
                 {"<KBANK> <KBLZ> <KBIC>", "Sparkasse BYLADEM1001 BYLADEM1001"},
                 {"<KKTONR>|<KIBAN>", "DE02120300000000202051|DE02120300000000202051"},
                 {"<KUMSATZ> <KGEWINN>", "1.234,50 -25,00"},
                 {"<KUMSATZ,,D> <KUMSATZ,,W>", "1.333,26  - Eins - Zwei - Drei - Vier -"},
                 {"<KKAEUFE> <KDATUM,,D>", "3 28.02.2026"},
                 {"<KSEPAMANDAT>", "Keine Lastschrift"},
                 {"<KSEPAMANDAT>", "Bankeinzug", [this] { dicSetLong(person(), KEY("Einzugsart"), 1); }},
                 {"<KSEPAMANDAT>", "Abbuchung", [this] { dicSetLong(person(), KEY("Einzugsart"), 2); }},
                 // the text a caller handed over, in the font of the line
                 {"<KINFOFIX>", "Hinweis", [] { lay.pendingText = RichText(QStringLiteral("Hinweis")); }},
                 {"<KINFO>", "Hinweis", [] { lay.pendingText = RichText(QStringLiteral("Hinweis")); }},
                 {"[<KINFO>]", "[]"},
             },
             [this] { customer(); });
}
