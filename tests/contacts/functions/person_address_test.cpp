/*
 * Pins down the functions that read and write addresses inside a person's dictionary. The tests
 * build persons in memory and need no person list; the only outside state is the preference that
 * tells which station is running. They cover indexes out of range, names turned for display, what
 * counts as a change, the address-book id of each station and the way from a Link to an index.
 */
#include "contacts/PersonBuilders.h"
#include "contacts/functions/PersonAddress.h"
#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

using PersonAddress = GlobalsFixture;

namespace {
// Builds new dictionaries on each call, so one result can be changed and then compared with a
// fresh one. The second address has no PLZ on purpose.
Dict twoAddresses()
{
    return person({address({{"Name1", "Muster<Anna"}, {"Strasse", "Hauptstr. 1"}, {"PLZ", "10115"}, {"Ort", "Berlin"}}),
                   address({{"Name1", "Lager"}, {"Ort", "Potsdam"}})});
}
} // namespace

TEST_F(PersonAddress, IndexRules)
{
    const Dict p = twoAddresses();
    // The general members read address 0 past the end; the fixed-key getters answer empty.
    EXPECT_EQ(persAdrString(p, KEY("Ort"), 5), "Berlin");
    EXPECT_EQ(persAdrString(p, KEY("Ort"), -1), "Berlin");
    EXPECT_EQ(persAdrString(p, KEY("Ort"), 1), "Potsdam");
    EXPECT_TRUE(persAdrHas(p, 5, KEY("PLZ")));
    EXPECT_EQ(persAdrLong(p, 5, KEY("PLZ")), 0) << "a text is no number";
    EXPECT_EQ(persAdrName1Disp(p, 5), "Anna Muster");
    EXPECT_EQ(persAdrOrt(p, 5), "");
    EXPECT_EQ(persAdrPlzOrt(p, 0), "10115 Berlin");
    // The space is put in even when the PLZ is missing, so the result starts with a blank.
    EXPECT_EQ(persAdrPlzOrt(p, 1), " Potsdam");
    EXPECT_FALSE(persAdrGeburtstag(p, 0).has_value());
    EXPECT_FALSE(persAdrABID(p, 5).has_value());

    Dict q = twoAddresses();
    // Unlike the general setters below, this one does not fall back to address 0.
    persAdrSetABID(q, 5, QStringLiteral("X"));
    EXPECT_TRUE(q == twoAddresses()) << "past the end nothing is stored";
    EXPECT_TRUE(persAdrSetString(q, 7, KEY("Land"), QStringLiteral("DE")));
    EXPECT_EQ(persAdrLand(q, 0), "DE") << "setters write address 0 past the end";

    // A person without addresses (the empty dictionary for none) gives nothing and takes nothing.
    Dict none;
    EXPECT_EQ(persAdrString(none, KEY("Ort"), 0), "");
    EXPECT_EQ(persAdrName1Disp(none, 0), "");
    EXPECT_FALSE(persAdrHas(none, 0, KEY("Ort")));
    // The setter reports no change and does not create an address, as the empty dictionary checked
    // next shows.
    EXPECT_FALSE(persAdrSetString(none, 0, KEY("Ort"), QStringLiteral("x")));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(PersonAddress, DisplayNames)
{
    // The text is split at the first "<" and the halves change places: "A<B<C" gives "B<C", a
    // space and "A". With nothing after the sign no space is added, so "Muster<" gives "Muster";
    // with nothing before it the space remains, so "<Anna" gives "Anna ".
    struct Case {
        QString stored, shown;
    } cases[] = {
        {"Muster<Anna", "Anna Muster"}, {"Muster<", "Muster"}, {"A<B<C", "B<C A"},
        {"Müller GmbH", "Müller GmbH"}, {"", ""},              {"<Anna", "Anna "},
    };
    for (const Case& c : cases) {
        Dict p = person({address({{"Name1", c.stored}, {"Name2", c.stored}})});
        EXPECT_EQ(persAdrName1Disp(p, 0), c.shown) << c.stored.toStdString();
        EXPECT_EQ(persAdrName2Disp(p, 0), c.shown) << c.stored.toStdString();
        EXPECT_EQ(persAdrName1(p, 0), c.stored);
    }
}

TEST_F(PersonAddress, SetStringReportsOnlyRealChanges)
{
    Dict p = person({address({}), address({})});
    EXPECT_FALSE(persAdrSetString(p, 0, KEY("Ort"), QString())) << "nothing before and nothing now";
    // Line breaks are stored as "|", and CR LF counts as one break.
    EXPECT_TRUE(persAdrSetString(p, 0, KEY("Ort"), QStringLiteral("a\r\nb")));
    EXPECT_EQ(persAdrOrt(p, 0), "a|b");
    // The comparison is made after that conversion, so all three spellings of the break equal the
    // stored "a|b".
    EXPECT_FALSE(persAdrSetString(p, 0, KEY("Ort"), QStringLiteral("a\nb"))) << "the same text as stored";
    EXPECT_FALSE(persAdrSetString(p, 0, KEY("Ort"), QStringLiteral("a|b")));
    EXPECT_TRUE(persAdrSetString(p, 0, KEY("Ort"), QStringLiteral("a\n")));
    EXPECT_EQ(persAdrOrt(p, 0), "a") << "a final line break is cut";
    // An empty text removes the key instead of storing an empty value.
    EXPECT_TRUE(persAdrSetString(p, 0, KEY("Ort"), QString()));
    EXPECT_FALSE(persAdrHas(p, 0, KEY("Ort")));

    // True is stored as the number 1 and can be read back as a long.
    persAdrSetBool(p, 1, KEY("IsFirma"), true);
    persAdrSetLong(p, 1, KEY("Link"), 1);
    EXPECT_EQ(persAdrLong(p, 1, KEY("IsFirma")), 1);
    persAdrSetBool(p, 1, KEY("IsFirma"), false);
    EXPECT_FALSE(persAdrHas(p, 1, KEY("IsFirma"))) << "NO removes the key";
}

TEST_F(PersonAddress, AddressBookIdPerStation)
{
    Dict p = person({address({}), address({})});
    persAdrSetABID(p, 1, QStringLiteral("server-id"));
    EXPECT_EQ(persAdrABID(p, 1).value_or(""), "server-id");
    // The station number becomes part of the key: client 3 uses ABID3, the server plain ABID. A
    // client without its own id gets none and does not fall back to the server's.
    prefSetLong(KEY("ClientServer"), 3);
    EXPECT_FALSE(persAdrABID(p, 1).has_value()) << "client 3 keeps its own";
    persAdrSetABID(p, 1, QStringLiteral("client-id"));
    EXPECT_EQ(persAdr(p, 1)->value(KEY("ABID3")).toText(), "client-id");
    EXPECT_EQ(persAdr(p, 1)->value(KEY("ABID")).toText(), "server-id");
    // No value removes the key of the running station.
    persAdrSetABID(p, 1, std::nullopt);
    EXPECT_FALSE(persAdr(p, 1)->contains(KEY("ABID3")));
}

TEST_F(PersonAddress, AddressIndexOfLink)
{
    Dict p = person({address({}), address({}), address({}), address({})});
    Array a = p.value(KEY("PersAdrArray")).toArray();
    for (int i = 0; i < 4; ++i) {
        Dict d = a.at(i).toDict();
        // Gives the Links 0, 1, 2 and 7. The last differs from its index 3, so returning the Link
        // itself would fail.
        dicSetLong(d, KEY("Link"), i == 3 ? 7 : i);
    }
    EXPECT_EQ(adrIdx4Link(p, 7, 0), 3);
    EXPECT_EQ(adrIdx4Link(p, 1, 0), 1);
    // Link 0 is a real Link here: address 0 is found although the default is 1.
    EXPECT_EQ(adrIdx4Link(p, 0, 1), 0);
    EXPECT_EQ(adrIdx4Link(p, 5, 1), 1) << "no address has it: the default";
    EXPECT_EQ(adrIdx4Link(Dict(), 5, 0), 0);
}
