/*
 * Tests what lies behind the fields for editing a person: name lines stored as "Last<First", the
 * address list with its menu titles and borrowed addresses, and the web addresses built from a
 * record. The name line tests work on plain values. The others use ContactsFixture for its person
 * store and settings, and set a preference before calling the function that depends on it.
 */
#include "contacts/ContactsFixture.h"
#include "contacts/PersonBuilders.h"
#include "contacts/edit/EditAddresses.h"
#include "contacts/edit/MapSearch.h"
#include "contacts/edit/NameLines.h"
#include "contacts/list/PersonActions.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

TEST(NameLines, AFirmsCompanyLineIsSingleAndItsContactSplitAPrivatePersonTheOtherWay)
{
    const struct {
        const char* stored;
        bool firm, second, split;
    } cases[] = {
        {"", true, false, false},          {"", true, true, true},   {"", false, false, true},
        {"", false, true, false},          {"Muster GmbH", true, false, false},
        {"Meier<Eva", true, false, true},  {"Meier", false, false, false},
        {"Meier<", false, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameLineSplit(QString::fromUtf8(c.stored), c.firm, c.second), c.split)
            << c.stored << " firm " << c.firm << " line " << (c.second ? 2 : 1);
}

TEST(NameLines, SplitLinesStoreLastNameFirstAndSwitchingLosesNothing)
{
    NameLine only;
    only.split = true;
    only.last = QStringLiteral("Müller");
    // The trailing "<" is kept without a first name, so that the line opens split again next time.
    EXPECT_EQ(storedNameLine(only), QStringLiteral("Müller<"));
    EXPECT_EQ(storedNameLine(NameLine{true, {}, {}, {}}), QString()) << "first and last empty store nothing";
    const NameLine eva = nameLineOf(QStringLiteral("Meier<Eva Maria"), true);
    EXPECT_EQ(eva.first, QStringLiteral("Eva Maria"));
    EXPECT_EQ(eva.last, QStringLiteral("Meier"));
    EXPECT_EQ(storedNameLine(eva), QStringLiteral("Meier<Eva Maria"));
    // Switching to a single line keeps the "<" in the text, and that lets switching back find the
    // two parts again.
    const NameLine single = switchedNameLine(eva);
    EXPECT_FALSE(single.split);
    EXPECT_EQ(single.single, QStringLiteral("Meier<Eva Maria"));
    EXPECT_EQ(storedNameLine(switchedNameLine(single)), QStringLiteral("Meier<Eva Maria"));
    // Text without a "<" goes whole into the last name when it is opened as split.
    const NameLine firm = nameLineOf(QStringLiteral("Muster GmbH"), true);
    EXPECT_EQ(firm.last, QStringLiteral("Muster GmbH"));
    EXPECT_TRUE(firm.first.isEmpty());
}

class EditAddressesTest : public ContactsFixture {};

TEST_F(EditAddressesTest, TheAddressMenuTitlesEachAddressAndABorrowedOneByItsCustomer)
{
    // Has to be stored before the titles are built, because address 5 below refers to it by its
    // number 2000.
    Dict lieferant = add(QStringLiteral("Lager Nord GmbH"), QStringLiteral("2000"));
    Dict firm = person({address({{"Name", "Zentrale"}, {"Name1", "Muster AG"}}), address({}),
                        address({{"IsFirma", "1"}, {"Name1", "Muster AG"}, {"Name2", "Meier<Eva"}}),
                        address({{"Name1", "Schulz<Tom"}}), address({}), address({{"PersAltKdNr", "2000"}})});
    persAdrSetLong(firm, 2, KEY("IsFirma"), 1);
    // In order: a name of its own wins over Name1, an empty address gets a general title, a firm's
    // contact comes from Name2 and a private person from Name1, both turned to first name first.
    // The last takes the name of customer 2000.
    EXPECT_EQ(addressMenuTitles(*pers, firm),
              (QStringList{"Zentrale", "Lieferadresse", "Eva Meier", "Tom Schulz", "Ansprechpartner 4", "Lager Nord GmbH"}));
    bool borrowed = false;
    // The result is the address itself, not a person with a list of addresses. Asking it for
    // address 0 finds nothing, and its fields are read directly, as below.
    EXPECT_EQ(persAdrName1(shownAddress(*pers, firm, 5, QStringLiteral("2000"), &borrowed), 0), QString());
    EXPECT_TRUE(borrowed);
    EXPECT_EQ(dicString(shownAddress(*pers, firm, 5, QStringLiteral("2000"), &borrowed), KEY("Name1")),
              QStringLiteral("Lager Nord GmbH"));
    // The flag is still true from the calls above, so this also shows that it is written when
    // nothing is borrowed.
    shownAddress(*pers, firm, 0, QStringLiteral("2000"), &borrowed);
    EXPECT_FALSE(borrowed) << "the invoice address is always the person's own";
    // The number passed in counts, not the one in the record, which still says 2000.
    shownAddress(*pers, firm, 5, QStringLiteral("9999"), &borrowed);
    EXPECT_FALSE(borrowed) << "a number nobody has";
    (void)lieferant;
}

TEST_F(EditAddressesTest, ANewContactPersonGetsTheNextLinkAndTheFirmDefault)
{
    Dict p = person({address({{"Name1", "A"}}), address({})});
    persAdrSetLong(p, 1, KEY("Link"), 7);
    prefSetBool(KEY("DefaultFirma"), true);
    // Returns the index of the new address, here 2 after 0 and 1. Its link is one above the 7 set
    // before, and an empty person starts with index 0 and link 1.
    EXPECT_EQ(appendContactPerson(p), 2);
    EXPECT_EQ(persAdrLong(p, 2, KEY("Link")), 8);
    EXPECT_TRUE(persAdrLong(p, 2, KEY("IsFirma")));
    Dict none;
    EXPECT_EQ(appendContactPerson(none), 0);
    EXPECT_EQ(persAdrLong(none, 0, KEY("Link")), 1);
}

class WebAddressesTest : public ContactsFixture {};

TEST_F(WebAddressesTest, AddressesBuiltFromRecordsAreEncodedWhole)
{
    // The parts are joined as "first,second,third fourth". Blanks become "+", while "&", "#", "?"
    // and "=" inside a part are percent-encoded, so that "D?q=x" remains text and adds no second
    // "q".
    const std::optional<QUrl> map =
        mapSearchUrl(QStringLiteral("Müller & Co Weg 3"), QStringLiteral("Bad #Tölz"), QStringLiteral("83646"),
                     QStringLiteral("D?q=x"));
    ASSERT_TRUE(map);
    EXPECT_EQ(QString::fromLatin1(map->toEncoded()),
              QStringLiteral("https://www.google.com/maps?q=M%C3%BCller+%26+Co+Weg+3,Bad+%23T%C3%B6lz,83646+D%3Fq%3Dx"));
    EXPECT_EQ(QUrlQuery(*map).queryItems().size(), 1) << "nothing in the address adds a query key";
    // Parts made up of blanks count as empty, and with nothing to search for there is no URL.
    EXPECT_FALSE(mapSearchUrl(QString(), QStringLiteral(" "), QString(), QString()));
    // A service address with a file scheme gives no URL at all. The https one below is accepted,
    // and its final slash is not doubled before "maps".
    prefSetValue(KEY("MapServiceHost"), Value(QStringLiteral("file:///etc")));
    EXPECT_FALSE(mapSearchUrl(QStringLiteral("Weg 1"), QString(), QString(), QString()));
    prefSetValue(KEY("MapServiceHost"), Value(QStringLiteral("https://karten.example/")));
    // Empty parts keep their separators, hence the two commas and the "+" at the end.
    EXPECT_EQ(mapSearchUrl(QStringLiteral("Weg 1"), QString(), QString(), QString())->toString(),
              QStringLiteral("https://karten.example/maps?q=Weg+1,,+"));

    // The surrounding blanks and the newline are trimmed. "?", "=" and "&" are encoded, so the
    // rest stays part of the recipient and does not become a cc or body field.
    const std::optional<QUrl> mail = personMailUrl(QStringLiteral(" info@muster.example?cc=all@x.example&body=y \n"));
    ASSERT_TRUE(mail);
    EXPECT_EQ(QString::fromLatin1(mail->toEncoded()),
              QStringLiteral("mailto:info@muster.example%3Fcc%3Dall@x.example%26body%3Dy"));
    EXPECT_FALSE(personMailUrl(QStringLiteral(" \t")));
}
