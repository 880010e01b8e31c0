/*
 * Takes one booking at a time into the working copy of BookingEdit, changes it there and checks
 * what reaches the journal. Each test books records through the fixture, opens one by its journal
 * index and then works on last() and dic(), the record and the dictionary of the copy. store(true)
 * carries a change into the journal, cancel drops it, and an open is ended by close or cancel
 * before the same edit is opened again. A stored booking is looked up again by its Link instead of
 * trusting the index it was opened with.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/edit/BookingEdit.h"
#include "core/units/Vat.h"

#include <gtest/gtest.h>

// Bank (1) and Kasse (2) are money accounts; Erlöse (11) has VAT slot 0
// (19 %), Bücher (13) slot 1 (7 %), Material (12) slot 2.
class BookingEditTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank", 1200);
        addKonto(2, kontoGeldkto | kontoAnfEuro, "Kasse", 1000);
        addKonto(11, kontoEinnahme, "Erlöse", 8400);
        addKonto(12, 0, "Material", 3400);
        addKonto(13, kontoEinnahme, "Bücher", 8300);
        // umst_satz is an index into tavo.mwst and not a rate: slot 1 leads to tavo.mwst[1] = 700,
        // which is 7 % in hundredths of a percent.
        konten().record(konten().findKontoByLink(11, true))->umst_satz = 0;
        konten().record(konten().findKontoByLink(13, true))->umst_satz = 1;
        konten().record(konten().findKontoByLink(12, true))->umst_satz = 2;
        tavo.mwst[0] = 1900;
        tavo.mwst[1] = 700;
        tavo.mwst[2] = 0;
    }
    // Takes "Changed" out of the journal's dictionaries, so that a mark found later was set by the
    // step under test and not by the set-up.
    void clearChanged()
    {
        for (int i = 0; i < journal().count(); ++i) journal().dict(i).remove(KEY("Changed"));
    }
};

TEST_F(BookingEditTest, GrossNetAndRateStayInStep)
{
    const int i = addBuchung(day(2025, 3, 3), 0, 1, 11, 1900);
    BookingEdit edit(books(), false);
    ASSERT_TRUE(edit.open(i, false));
    struct Case {
        int rate;
        bool fromNet;
        int64_t typed;
        int64_t gross, net;
        bool fiveCents = false;
    } cases[] = {
        {1900, false, 11900, 11900, 10000},
        {1900, true, 10000, 11900, 10000},
        {700, false, 10700, 10700, 10000},
        {700, true, 999, 1069, 999},          // 69.93 cents of VAT round to 70
        {1900, false, 1, 1, 1},               // half a cent up: the net stays a cent
        {1900, false, -11900, -11900, -10000},
        {0, true, 1234, 1234, 1234},
        {1900, true, 1001, 1191, 1001, true},  // VAT 1.9019 to five cents: 1.90
    };
    for (const Case& c : cases) {
        setFiveCentVat(c.fiveCents);
        // The rate goes straight into the working record, so no amount is recomputed until the
        // setter below runs. At 1900 a typed gross of 11900 gives 11900 / 1.19 = 10000 net.
        edit.last().umst = int16_t(c.rate);
        if (c.fromNet) edit.setNetto(c.typed);
        else edit.setBrutto(c.typed);
        EXPECT_EQ(edit.brutto(), c.gross) << c.rate << " " << c.typed;
        EXPECT_EQ(edit.netto(), c.net) << c.rate << " " << c.typed;
    }
    setFiveCentVat(false);
    // Another rate keeps the gross; the net follows.
    edit.setBrutto(11900);
    // The argument is a slot, from which umst takes 700. 11900 / 1.07 lies just below 11121.5, so
    // the net becomes 11121.
    edit.setVatSlot(1);
    EXPECT_EQ(edit.last().umst, 700);
    EXPECT_EQ(edit.brutto(), 11900);
    EXPECT_EQ(edit.netto(), netFromGross(11900, 700));
    edit.cancel();
}

TEST_F(BookingEditTest, AccountsTheirRateAndTransfers)
{
    const int i = addBuchung(day(2025, 3, 3), 11900, 1, 11, 1900);
    BookingEdit edit(books(), false);
    ASSERT_TRUE(edit.open(i, false));
    EXPECT_EQ(edit.geldRows().size(), 2u);
    EXPECT_EQ(edit.gegenRows().size(), 3u);
    EXPECT_FALSE(edit.umbuchung());
    // Choosing "Bücher" (VAT slot 1) takes its rate.
    const int buecher = 2;
    // A row is an index into gegenRows(), whose entries are in turn indices into the account
    // table. The assert ties row 2 to Bücher first, so a different row order stops here and not at
    // a puzzling rate.
    ASSERT_EQ(konten().record(edit.gegenRows()[buecher])->ktoLink, 13);
    edit.chooseContraRow(buecher);
    EXPECT_EQ(edit.last().gegenLinkNew, 13);
    EXPECT_EQ(edit.last().umst, 700);
    // Typing a money account's number switches to a transfer to it.
    EXPECT_TRUE(edit.typeKontoNr(1000));
    EXPECT_TRUE(edit.umbuchung());
    EXPECT_EQ(edit.last().gegenLinkNew, 2);
    EXPECT_TRUE(edit.typeKontoNr(8400));
    EXPECT_FALSE(edit.umbuchung());
    EXPECT_EQ(edit.last().gegenLinkNew, 11);
    // No account has this number, which typeKontoNr reports by returning false.
    EXPECT_FALSE(edit.typeKontoNr(4711));
    edit.cancel();

    // A booking made for a document keeps its rate.
    journal().record(i)->b_faktLink = 77;
    ASSERT_TRUE(edit.open(i, false));
    edit.chooseContraRow(buecher);
    EXPECT_EQ(edit.last().umst, 1900);
    edit.cancel();
}

TEST_F(BookingEditTest, AnAccountMissingFromTheChartIsKeptNotReplaced)
{
    const int i = addBuchung(day(2025, 3, 3), 500, 1, 99);  // contra account 99 is not in the chart
    BookingEdit edit(books(), false);
    ASSERT_TRUE(edit.open(i, false));
    EXPECT_TRUE(edit.missingGegen());
    EXPECT_FALSE(edit.missingGeld());
    // If open put another account in place of 99, the copy would already differ from the journal
    // and a plain OK would rebook the amount.
    EXPECT_FALSE(edit.changed());
    dicSetString(edit.dic(), KEY("Name"), QStringLiteral("Neu"));
    EXPECT_TRUE(edit.store(true));
    const int at = journal().indexOfLink(edit.link());
    EXPECT_EQ(journal().record(at)->gegenLinkNew, 99);
    EXPECT_EQ(dicString(journal().dict(at), KEY("Name")), QStringLiteral("Neu"));
    edit.close();
}

TEST_F(BookingEditTest, TheNumberIsCheckedWithinItsYear)
{
    addBuchung(day(2025, 2, 1), 100, 1, 11, 0, 7);
    addBuchung(day(2024, 2, 1), 100, 1, 11, 0, 8);
    const int gone = addBuchung(day(2025, 2, 2), 100, 1, 11, 0, 9);
    journal().deleteBuchRecord(gone, true);
    const int i = addBuchung(day(2025, 5, 5), 100, 1, 11, 0, 20);
    BookingEdit edit(books(), false);
    ASSERT_TRUE(edit.open(i, false));
    struct Case {
        int32_t number;
        bool perYear;
        BookingEdit::NumberCheck check;
    } cases[] = {
        {7, true, BookingEdit::NumberCheck::Duplicate},
        {8, true, BookingEdit::NumberCheck::Ok},          // 8 is held in 2024 only
        {9, true, BookingEdit::NumberCheck::Ok},          // held by a deleted booking
        {20, true, BookingEdit::NumberCheck::Ok},         // its own number
        {0, true, BookingEdit::NumberCheck::NotPositive},
        {-3, true, BookingEdit::NumberCheck::NotPositive},
        {8, false, BookingEdit::NumberCheck::Duplicate},  // numbers run across the years
    };
    for (const Case& c : cases) {
        prefSetBool(KEY("BuchNr1NewYear"), c.perYear);
        edit.last().buch_nr = c.number;
        int year = 0;
        int32_t next = 0;
        EXPECT_EQ(edit.checkNumber(&year, &next), c.check) << c.number << " " << c.perYear;
        if (c.check == BookingEdit::NumberCheck::Duplicate && c.perYear) {
            EXPECT_EQ(year, 2025);
            // One above the highest number of 2025: the opened booking itself holds 20, so 21 is
            // offered, and the gap from 8 to 19 is not filled.
            EXPECT_EQ(next, 21);
        }
    }
    // The preference outlives the edit, so the yearly numbering is put back.
    prefSetBool(KEY("BuchNr1NewYear"), true);
    edit.cancel();
}

TEST_F(BookingEditTest, StoringWritesOnlyWhatChangedAndCancelUndoes)
{
    const int i = addBuchung(day(2025, 3, 3), 11900, 1, 11, 1900);
    const Link link = journal().linkAt(i);
    clearChanged();
    const Value changeTime = journal().dict(i).value(KEY("ChangeTime"));
    BookingEdit edit(books(), false);

    // OK without a change stores nothing.
    ASSERT_TRUE(edit.open(i, false));
    // open sets "OpenDialog" in the journal's own dictionary. It has to be gone after close even
    // when nothing was stored.
    EXPECT_TRUE(dicBool(journal().dict(i), KEY("OpenDialog")));
    EXPECT_FALSE(edit.store(true));
    edit.close();
    EXPECT_FALSE(journal().dict(i).contains(KEY("OpenDialog")));
    EXPECT_FALSE(dicBool(journal().dict(i), KEY("Changed")));
    EXPECT_TRUE(journal().dict(i).value(KEY("ChangeTime")) == changeTime);

    // A changed amount is stored, marked and counted.
    ASSERT_TRUE(edit.open(i, false));
    edit.setBrutto(23800);
    EXPECT_TRUE(edit.store(true));
    edit.close();
    const int at = journal().indexOfLink(link);
    EXPECT_EQ(journal().record(at)->wert_brutto, 23800);
    EXPECT_TRUE(dicBool(journal().dict(at), KEY("Changed")));
    // The contra account sums net amounts: 23800 gross at 19 % is 20000.
    EXPECT_EQ(konten().record(konten().findKontoByLink(11, true))->summe, 20000);

    // Storing a deleted booking restores it.
    journal().deleteBuchRecord(at, true);
    ASSERT_TRUE(edit.open(at, false));
    // Nothing was edited, yet store returns true here, unlike for the live booking above: coming
    // back from deletion counts as the change.
    EXPECT_TRUE(edit.store(true));
    edit.close();
    EXPECT_FALSE(journal().isDeleted(journal().indexOfLink(link)));
    EXPECT_FALSE(journal().dict(at).contains(KEY("Deleted")));

    // Cancel of an existing booking leaves it; of a new one removes it with its dictionary.
    ASSERT_TRUE(edit.open(at, false));
    edit.setBrutto(1);
    dicSetString(edit.dic(), KEY("Name"), QStringLiteral("x"));
    edit.cancel();
    EXPECT_EQ(journal().record(at)->wert_brutto, 23800);
    EXPECT_FALSE(journal().dict(at).contains(KEY("Name")));
    // Records and dictionaries are counted apart, because a dictionary left behind by a removed
    // record would put the two lists out of step.
    const int records = journal().count(), dicts = journal().dicts().size();
    const int fresh = addBuchung(day(2025, 3, 4), 0, 1, 11);
    // The second argument says that the booking is new, which is what makes cancel remove it.
    ASSERT_TRUE(edit.open(fresh, true));
    edit.cancel();
    EXPECT_EQ(journal().count(), records);
    EXPECT_EQ(journal().dicts().size(), dicts);
}
