/*
 * Covers the life of a booking in the journal: creation from defaults, from a template or from a
 * received record, the Link counter, soft and final deletion, the amount used for reckoning, and
 * the lookup of its accounts. A booking consists of a record and a dictionary tied together by
 * dicIdx and the Link, and the tests check that both stay in step. The fixture's chart holds a
 * hidden money account, a visible one and a contra account with a VAT rate, which the defaults
 * draw on.
 */
#include "bookkeeping/BooksFixture.h"
#include "core/settings/SecData.h"
#include "core/units/Clock.h"

#include <gtest/gtest.h>

class JournalStoreTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        // The hidden account comes first on purpose: a default that simply took the first money
        // account would pick it.
        addKonto(1, kontoGeldkto | kontoHide, "Versteckt");
        addKonto(2, kontoGeldkto, "Kasse");
        addKonto(11, 0, "Miete");
        // Index 2 is the third account added, the one with Link 11.
        KontoRecord* contra = konten().record(2);
        contra->umst_satz = 2;  // 19 %
        // Building the chart may itself mark lists as changed; cleared here, a flag seen later
        // comes from the test.
        changeFlags().clearAll();
    }
};

TEST_F(JournalStoreTest, ANewBookingTakesTheDefaultsOfTheCompany)
{
    prefSetLong(KEY("TimeStart"), day(2025, 1, 1));
    prefSetLong(KEY("TimeEnd"), day(2025, 12, 31));
    ManualClock clock(QDateTime(QDate(2025, 6, 3), QTime(9, 0)));
    setClock(&clock);
    dicSetLong(secData, KEY("MitarbeiterLink"), 0x42);
    // No template is given, and true asks for a booking of our own: it gets a fresh Link and a
    // creation time, unlike a received one.
    const int i = journal().newBuchRecord(nullptr, nullptr, true);
    ASSERT_EQ(i, 0);
    const BuchRecord* r = journal().record(i);
    EXPECT_EQ(r->date, day(2025, 6, 3));
    EXPECT_EQ(r->geldLinkNew, 2);  // the first visible money account
    EXPECT_EQ(r->gegenLinkNew, 11);
    // The rate is held in hundredths of a percent, so 19 % reads 1900.
    EXPECT_EQ(r->umst, 1900);      // the contra account's VAT rate
    EXPECT_EQ(r->b_bit & buchEuro, buchEuro);
    EXPECT_EQ(r->b_link, 1);
    const Dict d = journal().dict(i);
    EXPECT_EQ(dicLong(d, KEY("Link")), 1);
    EXPECT_EQ(dicLong(d, KEY("Mitarbeiter")), 0x42);
    EXPECT_TRUE(d.contains(KEY("CreateTime")));
    EXPECT_TRUE(dicBool(d, KEY("Changed")));
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Buchung")));

    // Outside the period a new booking starts on the period's first day.
    clock.setNow(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    EXPECT_EQ(journal().record(journal().newBuchRecord(nullptr, nullptr, true))->date, day(2025, 1, 1));
    dicSetLong(secData, KEY("MitarbeiterLink"), 0);
    // The clock is a local object, so its address must not stay installed after the test ends.
    setClock(nullptr);
}

TEST_F(JournalStoreTest, ACopyLosesWhatBelongedToItsTemplate)
{
    const int tpl = addBuchung(day(2025, 2, 1), 1190, 2, 11, 1900);
    journal().record(tpl)->b_faktLink = 77;
    Dict td = journal().dict(tpl);
    dicSetString(td, KEY("Name"), "Miete Februar");
    dicSetString(td, KEY("IcalId"), "ev-1");
    td.set(KEY("AnhangArray"), Value(Array{Value(Dict{{KEY("File"), Value("beleg.pdf")}})}));
    td.set(KEY("ChangeSet"), Value(IndexSet()));
    dicSetBool(td, KEY("OpenDialog"), true);
    // The template is passed as a copy of the record, so adding to the journal cannot touch it
    // while it is being read.
    const BuchRecord tplRec = *journal().record(tpl);

    const int copy = journal().newBuchRecord(&tplRec, &td, true);
    const BuchRecord* r = journal().record(copy);
    EXPECT_EQ(r->wert_brutto, 1190);
    EXPECT_EQ(r->date, day(2025, 2, 1));
    EXPECT_EQ(r->buch_nr, 0);  // the caller numbers it
    EXPECT_EQ(r->b_faktLink, 0);
    EXPECT_EQ(r->b_link, 2);
    // The copy has a dictionary of its own, the second in the store, so removing keys from it
    // leaves the template's keys in place.
    EXPECT_EQ(r->dicIdx, 1);
    const Dict d = journal().dict(copy);
    EXPECT_EQ(dicString(d, KEY("Name")), QStringLiteral("Miete Februar"));
    for (Key k : {KEY("IcalId"), KEY("AnhangArray"), KEY("OpenDialog")}) EXPECT_FALSE(d.contains(k)) << k.text().toStdString();
    EXPECT_FALSE(d.contains(KEY("ChangeSet")));
    EXPECT_TRUE(td.contains(KEY("IcalId")));  // the template is left alone
    EXPECT_EQ(journal().indexOfLink(2), copy);
}

TEST_F(JournalStoreTest, AReceivedBookingKeepsItsNumberAndLink)
{
    BuchRecord r{};
    // The top byte is the station, here 2, and the lower three bytes are the counter, here 5.
    r.b_link = int32_t(0x02000005);
    r.buch_nr = 12;
    r.date = day(2025, 4, 4);
    Dict d;
    dicSetLong(d, KEY("Link"), 0x02000005);
    // With false the record counts as received: its number and Link are kept, and no creation time
    // is added.
    const int i = journal().newBuchRecord(&r, &d, false);
    EXPECT_EQ(journal().record(i)->buch_nr, 12);
    EXPECT_EQ(journal().indexOfLink(0x02000005), i);
    EXPECT_EQ(journal().numbers().count(12, 2025), 1);
    EXPECT_FALSE(journal().dict(i).contains(KEY("CreateTime")));
    // The counter went up with it: the next own Link follows.
    EXPECT_EQ(journal().nextBuchLink(), 6);
}

TEST_F(JournalStoreTest, TheLinkCounterNeverGoesBackAndStopsBeforeTheStationByte)
{
    setStation(3);
    const int a = addBuchung(day(2025, 1, 1), 100, 2, 11);
    // Station 3 goes into the top byte and the counter starts at 1 below it.
    EXPECT_EQ(journal().record(a)->b_link, 0x03000001);
    journal().deleteBuchRecord(a, false);
    // A Link given out once is not given out again, also after the record went for good.
    EXPECT_EQ(journal().record(addBuchung(day(2025, 1, 1), 100, 2, 11))->b_link, 0x03000002);

    BuchRecord r{};
    // A received Link pushes the counter close to its end. The next booking is still made, as
    // 0x03FF0001, but with a warning.
    r.b_link = 0xFF0000;
    Dict d;
    dicSetLong(d, KEY("Link"), 0xFF0000);
    journal().newBuchRecord(&r, &d, false);
    prompts.expectMessage();
    const int warned = addBuchung(day(2025, 1, 1), 100, 2, 11);
    ASSERT_GE(warned, 0);
    EXPECT_EQ(journal().record(warned)->b_link, 0x03FF0001);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Buchungs-Zähler am Anschlag. Bitte Quenholt Software anrufen"));

    // The three counter bytes are now full. One more would carry into the station byte, so the new
    // booking is refused with -1 and the journal keeps its count.
    r.b_link = 0xFFFFFF;
    dicSetLong(d, KEY("Link"), 0xFFFFFF);
    journal().newBuchRecord(&r, &d, false);
    const int count = journal().count();
    prompts.expectMessage();
    EXPECT_EQ(journal().newBuchRecord(nullptr, nullptr, true), -1);
    EXPECT_EQ(journal().count(), count);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("ist voll")));
}

TEST_F(JournalStoreTest, SoftDeletionKeepsTheBookingForTheOtherMachines)
{
    const int i = addBuchung(day(2025, 1, 1), 100, 2, 11, 0, 5);
    journal().setMarked(i, true);
    // The first soft deletion only flags record and dictionary. The booking stays in the list but
    // loses its mark and gives up its number.
    journal().deleteBuchRecord(i, true);
    ASSERT_EQ(journal().count(), 1);
    EXPECT_TRUE(journal().record(i)->bit & recordDeleted);
    EXPECT_FALSE(journal().isMarked(i));
    EXPECT_TRUE(dicBool(journal().dict(i), KEY("Deleted")));
    EXPECT_EQ(journal().numbers().count(5, 2025), 0);
    // A second deletion, or a hard one, removes it with its dictionary.
    addBuchung(day(2025, 1, 1), 100, 2, 11);
    journal().deleteBuchRecord(i, true);
    EXPECT_EQ(journal().count(), 1);
    EXPECT_EQ(journal().dicts().size(), 1);
    // The remaining booking had dictionary 1; with the first one gone, its dicIdx has to move down
    // to 0.
    EXPECT_EQ(journal().record(0)->dicIdx, 0);
    EXPECT_EQ(journal().indexOfLink(2), 0);
}

TEST_F(JournalStoreTest, TheAmountIsInTheMainCurrencyAndHalfForHouseholdBookings)
{
    prefSetDouble(KEY("EuroFaktor"), 2.0);
    BuchRecord r{};
    r.wert_brutto = 1001;
    r.b_bit = buchEuro | buchHaushalt;
    EXPECT_EQ(journal().buchBetrag(r), 1001);
    books().view().hausBrutto = true;
    // Halving applies only to household bookings while hausBrutto is on: 1001 / 2 gives 500.
    EXPECT_EQ(journal().buchBetrag(r), 500);
    r.wert_brutto = -1001;
    EXPECT_EQ(journal().buchBetrag(r), -500);  // toward zero
    books().view().hausBrutto = false;
    r.b_bit = 0;  // the other currency: divided by the factor
    r.wert_brutto = 1001;
    // Conversion rounds where halving cuts off: 1001 / 2.0 = 500.5 becomes 501.
    EXPECT_EQ(journal().buchBetrag(r), 501);
    // With euro switched off nothing is converted and the stored amount comes back as it is.
    tavo.euro = 0;
    EXPECT_EQ(journal().buchBetrag(r), 1001);
}

TEST_F(JournalStoreTest, AMissingAccountIsReportedOnceAndNeverRepointed)
{
    const int i = addBuchung(day(2025, 3, 1), 100, 99, 11, 0, 4);
    // Two lookups, but only one message. The record keeps Link 99 and is not pointed at another
    // account.
    EXPECT_EQ(journal().findGeldKonto(i), -1);
    EXPECT_EQ(journal().findGeldKonto(i), -1);
    EXPECT_EQ(journal().findGegenKonto(i), 2);
    EXPECT_EQ(journal().record(i)->geldLinkNew, 99);
    ASSERT_EQ(messages.lines.size(), 1);
    // The Link is printed in hexadecimal: 99 is 63.
    EXPECT_EQ(messages.lines.front(), QStringLiteral("Kein Geldkonto für Buchung Nr. 4/2025 vorhanden (Link=63)"));
    // Sorting by the money account asks again: no second line.
    journal().resortBuchList(5);
    EXPECT_EQ(messages.lines.size(), 1);
}

TEST_F(JournalStoreTest, WithoutAChartNothingIsReported)
{
    // Deleting from the end keeps the indexes still to come valid, as a final deletion moves up
    // what follows.
    for (int k = konten().count() - 1; k >= 0; --k) konten().deleteKontoEntry(k, false);
    const int i = addBuchung(day(2025, 3, 1), 100, 2, 11);
    // With no accounts at all the lookup fails just the same, but no booking is reported and the
    // Link stays.
    EXPECT_EQ(journal().findGeldKonto(i), -1);
    EXPECT_TRUE(messages.lines.isEmpty());
    EXPECT_EQ(journal().record(i)->geldLinkNew, 2);
}
