/*
 * Exercises how setFaktNrRechNr gives an issued document its document number and, for certain
 * kinds, its invoice number. The tests place dated documents with addDoc, change preferences, and
 * then let issue() date and number a new one. The expected values show two ways of counting: from
 * a set start the next number not taken, without a start the highest counted number plus one.
 */
#include "documents/DocumentsFixture.h"

#include "documents/list/FaktDelete.h"
#include "documents/numbering/FaktNumbering.h"
#include "core/units/Clock.h"

#include <gtest/gtest.h>

namespace {
// Today is 2026-12-19.
class FaktNumberingTest : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setClock(&clock);
    }
    void TearDown() override
    {
        // The clock is a member of the fixture, so the global pointer goes back to null before it
        // is destroyed.
        setClock(nullptr);
        DocumentsFixture::TearDown();
    }
    // A document issued as output does it: today's date in the slot of its kind, then its numbers.
    int issue(int kind, uint16_t on = 0)
    {
        const int i = addDoc(kind);
        // The date must be in the record before the numbering runs, because it decides the year in
        // which the number is counted. An "on" of 0 stands for today.
        docs().record(i)->dateOld[kind] = on ? on : todayDayNumber();
        setFaktNrRechNr(docs(), i);
        return i;
    }
    int32_t faktNr(int i) { return docs().record(i)->fFakt_nr; }
    int32_t rechNr(int i) { return docs().record(i)->fRech_nr(); }
    ManualClock clock;
};
} // namespace

TEST_F(FaktNumberingTest, TheFirstInvoiceOfACompanyIsNumberOneTwice)
{
    const int i = addDoc(FaktKind::rechnung);
    EXPECT_TRUE(isFaktEntwurf(docs(), i));
    docs().record(i)->dateOld[4] = todayDayNumber();
    // The flags are cleared so that the change seen below can only come from the numbering.
    changeFlags().clearAll();
    setFaktNrRechNr(docs(), i);
    EXPECT_EQ(faktNr(i), 1);
    EXPECT_EQ(rechNr(i), 1);
    EXPECT_FALSE(isFaktEntwurf(docs(), i));
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
    setFaktNrRechNr(docs(), i);  // numbers once given stay
    EXPECT_EQ(faktNr(i), 1);
}

TEST_F(FaktNumberingTest, DocumentNumbersFromAStartPerYearOrOverAllYears)
{
    // 1000 and 1001 belong to 2026, so counting from 1000 gives 1002; the 1002 of 2025 does not
    // block it. Over all years it does count, and 1003 follows.
    prefSetLong(KEY("NextFaktNr"), 1000);
    addDoc(FaktKind::angebot, {{0, day(2026, 2, 1)}}, 1000);
    addDoc(FaktKind::angebot, {{0, day(2026, 3, 1)}}, 1001);
    addDoc(FaktKind::angebot, {{0, day(2025, 3, 1)}}, 1002);
    EXPECT_EQ(faktNr(issue(FaktKind::angebot)), 1002);
    prefSetBool(KEY("FaktNr1NewYear"), false);
    EXPECT_EQ(faktNr(issue(FaktKind::angebot)), 1003);
}

TEST_F(FaktNumberingTest, ANewYearStartsAtOneAndDeletedDocumentsDoNotCount)
{
    addDoc(FaktKind::angebot, {{0, day(2025, 12, 30)}}, 41);
    EXPECT_EQ(faktNr(issue(FaktKind::angebot)), 1) << "first of 2026";
    EXPECT_EQ(faktNr(issue(FaktKind::angebot)), 2);
    // Without a start the count goes on after the highest number of the year: 1, 2 and 7 give 8,
    // and the gap from 3 to 6 stays open.
    const int seven = addDoc(FaktKind::angebot, {{0, day(2026, 5, 1)}}, 7);
    EXPECT_EQ(faktNr(issue(FaktKind::angebot)), 8);
    deleteFaktRecord(docs(), seven, true);
    // Now 1, 2 and 8 are left in 2026, and a start of 7 finds 7 free although 8 is taken.
    prefSetLong(KEY("NextFaktNr"), 7);
    EXPECT_EQ(faktNr(issue(FaktKind::angebot)), 7) << "a deleted document does not block its number";
    // Over all years the 41 of 2025 is the highest number, so 42 follows.
    prefSetBool(KEY("FaktNr1NewYear"), false);
    prefSetLong(KEY("NextFaktNr"), 0);
    EXPECT_EQ(faktNr(issue(FaktKind::angebot)), 42);
}

TEST_F(FaktNumberingTest, WhichKindsGetAnInvoiceNumber)
{
    for (int kind = 0; kind < FaktKind::count; ++kind) {
        const bool numbered = kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 11;
        EXPECT_EQ(kindHasRechNr(kind), numbered) << kind;
        const int i = issue(kind);
        EXPECT_NE(faktNr(i), 0) << kind;
        EXPECT_EQ(rechNr(i) != 0, numbered) << kind;
    }
    prefSetBool(KEY("GutschriftRechNr"), true);
    EXPECT_TRUE(kindHasRechNr(FaktKind::gutschrift));
}

TEST_F(FaktNumberingTest, CreditNotesCountForTheInvoiceNumbersWhenTheyGetThem)
{
    const int first = issue(FaktKind::rechnung);
    EXPECT_EQ(rechNr(first), 1);
    // The 12 of the credit note is skipped at first, so 1 is followed by 2. Once the setting is
    // on, 12 is the highest and the next numbers are 13 and 14.
    addDoc(FaktKind::gutschrift, {{9, day(2026, 4, 1)}}, 50, 12);
    EXPECT_EQ(rechNr(issue(FaktKind::rechnung)), 2) << "a credit-note date does not count without the setting";
    prefSetBool(KEY("GutschriftRechNr"), true);
    EXPECT_EQ(rechNr(issue(FaktKind::rechnung)), 13);
    EXPECT_EQ(rechNr(issue(FaktKind::gutschrift)), 14);
    // The kind-11 date counts for the year too.
    addDoc(FaktKind::kind12, {{11, day(2026, 1, 9)}}, 60, 30);
    prefSetBool(KEY("GutschriftRechNr"), false);
    EXPECT_EQ(rechNr(issue(FaktKind::rechnung)), 31);
    // Invoices of last year do not count this year.
    addDoc(FaktKind::rechnung, {{4, day(2025, 11, 1)}}, 70, 500);
    EXPECT_EQ(rechNr(issue(FaktKind::rechnung)), 32);
    EXPECT_EQ(rechNr(issue(FaktKind::rechnung, day(2025, 12, 1))), 501) << "an invoice of 2025";
}

TEST_F(FaktNumberingTest, AnIssuedInvoiceNumberIsNeverGivenAgain)
{
    const int a = issue(FaktKind::rechnung);
    const int b = issue(FaktKind::rechnung);
    const int c = issue(FaktKind::rechnung);
    ASSERT_EQ(rechNr(c), 3);
    deleteFaktRecord(docs(), c, true);  // soft: it stays deleted in the table
    EXPECT_EQ(rechNr(issue(FaktKind::rechnung)), 4);
    deleteFaktRecord(docs(), b, false);  // gone for good
    // No record holds 2 any more and the one with 3 is deleted, yet both stay blocked. With 1 and
    // 4 in use, counting from 1 therefore arrives at 5.
    prefSetLong(KEY("NextRechNr"), 1);
    EXPECT_EQ(rechNr(issue(FaktKind::rechnung)), 5) << "2 and 3 were issued";
    (void)a;
    // Without counting per year every issued number blocks as well.
    prefSetBool(KEY("FaktNr1NewYear"), false);
    EXPECT_EQ(rechNr(issue(FaktKind::rechnung, day(2024, 1, 1))), 6);
    // A number corrected by hand before deletion is free again.
    const int d = addDoc(FaktKind::rechnung, {{4, day(2026, 6, 1)}}, 90, 900);
    docs().record(d)->setFRech_nr(7);
    markFakturChanged(docs(), d);
    // The 900 is gone with the correction, so 7 is the highest number left and 8 comes next.
    prefSetLong(KEY("NextRechNr"), 0);
    EXPECT_EQ(rechNr(issue(FaktKind::rechnung)), 8);
}
