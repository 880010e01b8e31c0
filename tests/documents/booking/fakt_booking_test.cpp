#include "documents/booking/BookingFixture.h"

#include "core/access/RecordAccess.h"

#include <gtest/gtest.h>

namespace {
constexpr int64_t geld01 = 1, geld02 = 2, aufwand11 = 11, aufwand12 = 12, einnahme25 = 25;
}

class FaktBookingTest : public BookingFixture {};

TEST_F(FaktBookingTest, AnInvoiceBooksEachVatSlotOnTheIncomeAccountOnItsDate)
{
    prefSetLong(KEY("SofortBuchen"), 1);
    const uint16_t invoiceDay = day(2025, 3, 10);
    const int i = addBookable(FaktKind::rechnung, {{1, 5350}, {2, 11900}}, 5, 17, invoiceDay, "Müller GmbH");
    const int64_t link = linkOfDoc(i);

    EXPECT_EQ(bookOnIssue(docs(), i), BookingOutcome::Booked);
    EXPECT_EQ(journal(), (std::vector<JournalRow>{
                             {1, invoiceDay, geld01, einnahme25, 700, 5350, "Re. #17 Müller GmbH", link},
                             {2, invoiceDay, geld01, einnahme25, 1900, 11900, "Re. #17 Müller GmbH", link},
                         }));
    const FaktRecord& r = *docs().record(i);
    EXPECT_TRUE(r.has(FaktBit::gebucht));
    EXPECT_EQ(r.fBuch_nr, 2);  // the last of its bookings
    EXPECT_TRUE(changed(i));

    // 53.50 at 7 % is 50.00 + 3.50; 119.00 at 19 % is 100.00 + 19.00.
    EXPECT_EQ(totals().einnahmen, 17250);
    EXPECT_EQ(totals().nettoEin[1], 5000);
    EXPECT_EQ(totals().mwstEin[1], 350);
    EXPECT_EQ(totals().nettoEin[2], 10000);
    EXPECT_EQ(totals().mwstEin[2], 1900);
    EXPECT_EQ(totals().ausgaben, 0);
    EXPECT_EQ(stand(geld01), 17250);
    EXPECT_EQ(totals().aktiva, 17250);
    const AccountStore& k = books().konten();
    EXPECT_EQ(k.record(k.findKontoByLink(einnahme25, true))->summe, 15000);
    EXPECT_EQ(k.record(k.findKontoByLink(einnahme25, true))->umst_betrag(), 2250);

    // Booked once: a second call books nothing.
    EXPECT_EQ(bookFaktur(docs(), i, false), BookingOutcome::NothingToBook);
    EXPECT_EQ(journal().size(), 2u);
}

TEST_F(FaktBookingTest, ACreditNoteAndAPurchaseOrderBookOnAnExpenseAccount)
{
    prefSetLong(KEY("SofortBuchen"), 1);
    const uint16_t creditDay = day(2025, 4, 1);
    const int credit = addBookable(FaktKind::gutschrift, {{2, 5950}}, 8, 0, creditDay, "Meier");
    EXPECT_EQ(bookOnIssue(docs(), credit), BookingOutcome::Booked);
    EXPECT_EQ(journal(), (std::vector<JournalRow>{
                             {1, creditDay, geld01, aufwand11, 1900, 5950, "Gutschr. #8 Meier", linkOfDoc(credit)},
                         }));
    // 59.50 at 19 %: 50.00 net and 9.50 input VAT; the money goes out.
    EXPECT_EQ(totals().ausgaben, 5950);
    EXPECT_EQ(totals().nettoAus, 5000);
    EXPECT_EQ(totals().vorsteuer, 950);
    EXPECT_EQ(totals().einnahmen, 0);
    EXPECT_EQ(stand(geld01), -5950);
    EXPECT_EQ(totals().passiva, 5950);

    // Issuing a purchase order books nothing; booked, it carries its document
    // number although it has an invoice number, and the day of the booking
    // last entered rather than its own.
    const int order = addBookable(FaktKind::bestellung, {{2, 11900}}, 5, 40, day(2025, 5, 5), "Lieferant Holz");
    EXPECT_EQ(bookOnIssue(docs(), order), BookingOutcome::NothingToBook);
    EXPECT_EQ(bookFaktur(docs(), order, false), BookingOutcome::Booked);
    EXPECT_EQ(journal().back(),
              (JournalRow{2, creditDay, geld01, aufwand11, 1900, 11900, "Eink. #5 Lieferant Holz", linkOfDoc(order)}));
    EXPECT_EQ(totals().ausgaben, 5950 + 11900);
    EXPECT_EQ(stand(geld01), -5950 - 11900);

    // Offers, delivery notes and letters are never booked.
    for (int kind : {FaktKind::angebot, FaktKind::lieferschein, FaktKind::brief})
        EXPECT_EQ(bookFaktur(docs(), addBookable(kind, {{2, 100}}, 1, 0, creditDay, "X"), false),
                  BookingOutcome::NothingToBook);
    EXPECT_EQ(journal().size(), 2u);
}

TEST_F(FaktBookingTest, DownPaymentsComeOffTheFirstSlotsBooked)
{
    prefSetLong(KEY("SofortBuchen"), 1);
    struct Case {
        std::initializer_list<std::pair<int, int64_t>> vat;
        std::vector<int64_t> booked;  // per slot, in slot order
        int64_t netto19, mwst19;
    };
    // 100.00 paid ahead: off the single slot of 357.00; on a two-rate invoice
    // first off the 53.50 at 7 %, the rest (46.50) off the 19 % slot, so that
    // no booking goes below zero. 257.00 at 19 % is 215.97 + 41.03, 191.50 is
    // 160.92 + 30.58.
    const Case cases[] = {
        {{{2, 35700}}, {25700}, 21597, 4103},
        {{{1, 5350}, {2, 23800}}, {0, 19150}, 16092, 3058},
    };
    for (const Case& c : cases) {
        while (books().bookings().count() > 0) books().bookings().deleteBuchRecord(0, false);
        const int i = addBookable(FaktKind::rechnung, c.vat, 3, 21, day(2025, 2, 3), "Anzahler");
        Dict d = docs().dict(i);
        Dict anzahlung;
        dicSetMoney(anzahlung, KEY("Betrag"), 10000);
        d.set(KEY("AnzahlungArray"), Value(Array{Value(anzahlung)}));

        EXPECT_EQ(bookOnIssue(docs(), i), BookingOutcome::Booked);
        std::vector<int64_t> booked;
        for (const JournalRow& row : journal()) booked.push_back(row.cents);
        EXPECT_EQ(booked, c.booked);
        books().totals().calcKontoSummen(true);
        EXPECT_EQ(totals().nettoEin[2], c.netto19);
        EXPECT_EQ(totals().mwstEin[2], c.mwst19);
        EXPECT_EQ(totals().einnahmen, c.netto19 + c.mwst19);
        EXPECT_EQ(stand(geld01), c.netto19 + c.mwst19);
    }
}

TEST_F(FaktBookingTest, TheCashDiscountIsDeductedWhenTheUserSaysSo)
{
    // Not booked at issue: the booking takes today, as no booking was entered before.
    const int i = addBookable(FaktKind::rechnung, {{2, 11900}}, 9, 30, day(2025, 5, 20), "Skonto AG");
    grantSkonto(i, 200);
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_EQ(bookFaktur(docs(), i, true), BookingOutcome::Booked);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("2 % Skonto (=")));
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("116,62")));
    EXPECT_EQ(prompts.shown[0].defaultButton(), QStringLiteral("Nein"));
    EXPECT_EQ(services->titles, QStringList{QStringLiteral("-")});  // its booking was shown in the dialog

    // 2 % off 119.00 is 116.62: 98.00 net and 18.62 VAT.
    EXPECT_EQ(journal(), (std::vector<JournalRow>{
                             {1, day(2025, 6, 2), geld01, einnahme25, 1900, 11662, "Re. #30 Skonto AG", linkOfDoc(i)},
                         }));
    EXPECT_TRUE(docs().record(i)->has2(FaktBit2::sub_skonto));
    EXPECT_EQ(totals().einnahmen, 11662);
    EXPECT_EQ(totals().nettoEin[2], 9800);
    EXPECT_EQ(totals().mwstEin[2], 1862);

    // "Nein": the full amount.
    const int full = addBookable(FaktKind::rechnung, {{2, 11900}}, 10, 31, day(2025, 5, 20), "Voll");
    grantSkonto(full, 200);
    prompts.answer(QStringLiteral("Nein"));
    EXPECT_EQ(bookFaktur(docs(), full, true), BookingOutcome::Booked);
    EXPECT_EQ(journal().back().cents, 11900);
    EXPECT_FALSE(docs().record(full)->has2(FaktBit2::sub_skonto));
}

TEST_F(FaktBookingTest, ADebtorsPaymentWithCashDiscountClearsTheDebtorAccount)
{
    prefSetBool(KEY("DebitorBuchung"), true);
    // The booking entered last names the debtor account (money account 02) and income.
    BookkeepingServices::Booking before;
    before.date = day(2025, 5, 2);
    before.umst = 1900;
    before.wertBrutto = 1000;
    before.geldLink = geld02;
    before.gegenLink = einnahme25;
    before.name = QStringLiteral("Bar");
    ASSERT_NE(services->addBooking(before), 0);

    const int i = addBookable(FaktKind::rechnung, {{2, 11900}}, 9, 17, day(2025, 5, 20), "Kunde K");
    grantSkonto(i, 200);
    EXPECT_EQ(bookFaktur(docs(), i, false), BookingOutcome::Booked);
    const int64_t link = linkOfDoc(i);
    EXPECT_EQ(journal().back(), (JournalRow{2, day(2025, 5, 2), geld02, einnahme25, 1900, 11900, "Re. #17 Kunde K", link}));

    // The payment, 2 % off: 116.62 from the debtor account to the first money
    // account, and 2.38 of cash discount off the debtor account on expenses.
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_EQ(rebookDebitorKreditor(docs(), i, true, false), BookingOutcome::Booked);
    const uint16_t today = day(2025, 6, 2);
    EXPECT_EQ(journal(), (std::vector<JournalRow>{
                             {1, day(2025, 5, 2), geld02, einnahme25, 1900, 1000, "Bar", 0},
                             {2, day(2025, 5, 2), geld02, einnahme25, 1900, 11900, "Re. #17 Kunde K", link},
                             {3, today, geld02, geld01, 0, 11662, "Re. #17 Kunde K", link},
                             {4, today, geld02, aufwand11, 1900, 238, "Re. #17 Skonto Kunde K", link},
                         }));
    EXPECT_EQ(services->titles,
              (QStringList{QStringLiteral("Debitor Umbuchung editieren"), QStringLiteral("Skonto Buchung editieren")}));
    EXPECT_EQ(stand(geld02), 1000);  // as before the invoice
    EXPECT_EQ(stand(geld01), 11662);
    EXPECT_EQ(totals().einnahmen, 1000 + 11900);
    EXPECT_EQ(totals().ausgaben, 238);
    EXPECT_EQ(totals().nettoAus, 200);
    EXPECT_EQ(totals().vorsteuer, 38);
}

TEST_F(FaktBookingTest, RebookingCorrectsTheDocumentsOwnBookingsOnly)
{
    prefSetLong(KEY("SofortBuchen"), 1);
    const uint16_t invoiceDay = day(2025, 12, 20);
    const int i = addBookable(FaktKind::rechnung, {{1, 5350}, {2, 11900}}, 5, 17, invoiceDay, "Wechsel");
    ASSERT_EQ(bookOnIssue(docs(), i), BookingOutcome::Booked);
    // The new year numbers from 1 again: two bookings of another document
    // carry the same numbers, days after the invoice.
    for (int n = 0; n < 2; ++n) {
        BookkeepingServices::Booking other;
        other.faktLink = 0x99;
        other.date = day(2026, 1, 5);
        other.umst = 1900;
        other.wertBrutto = 1000;
        other.geldLink = geld01;
        other.gegenLink = einnahme25;
        other.name = QStringLiteral("Andere");
        ASSERT_NE(services->addBooking(other), 0);
    }
    // Reissued unchanged, nothing is corrected.
    EXPECT_EQ(bookOnIssue(docs(), i), BookingOutcome::NothingToBook);

    // The lines changed: each slot's booking gets its new amount.
    Dict d = docs().dict(i);
    setMwstBrutto(d, 1, 10700);
    setMwstBrutto(d, 2, 23800);
    docs().record(i)->fSum_brutto = 34500;
    EXPECT_EQ(bookOnIssue(docs(), i), BookingOutcome::Booked);
    const int64_t link = linkOfDoc(i);
    EXPECT_EQ(journal(), (std::vector<JournalRow>{
                             {1, invoiceDay, geld01, einnahme25, 700, 10700, "Re. #17 Wechsel", link},
                             {2, invoiceDay, geld01, einnahme25, 1900, 23800, "Re. #17 Wechsel", link},
                             {1, day(2026, 1, 5), geld01, einnahme25, 1900, 1000, "Andere", 0x99},
                             {2, day(2026, 1, 5), geld01, einnahme25, 1900, 1000, "Andere", 0x99},
                         }));
    EXPECT_EQ(docs().record(i)->fBuch_nr, 2);
    EXPECT_EQ(totals().einnahmen, 34500 + 2000);
    EXPECT_EQ(totals().nettoEin[1], 10000);
    EXPECT_EQ(totals().nettoEin[2], 20000 + 2 * 840);  // 10.00 at 19 % is 8.40 net, per booking
    EXPECT_EQ(stand(geld01), 36500);
}

TEST_F(FaktBookingTest, ACancelledDialogTakesBackTheWholeRun)
{
    for (int cancelAt : {1, 2}) {
        services->titles.clear();
        services->cancelAt = cancelAt;
        const int i = addBookable(FaktKind::rechnung, {{1, 5350}, {2, 11900}}, 5, 17, day(2025, 3, 10), "Abbruch");
        EXPECT_EQ(bookFaktur(docs(), i, true), BookingOutcome::Cancelled) << cancelAt;
        EXPECT_EQ(services->titles.size(), cancelAt);
        EXPECT_TRUE(journal().empty());
        const FaktRecord& r = *docs().record(i);
        EXPECT_FALSE(r.has(FaktBit::gebucht));
        EXPECT_EQ(r.fBuch_nr, 0);
        EXPECT_EQ(totals().einnahmen, 0);
        EXPECT_EQ(stand(geld01), 0);
    }
}

TEST_F(FaktBookingTest, TheLastBookingsAccountsServeOnlyWhenTheyFitTheDocument)
{
    BookkeepingServices::Booking expense;
    expense.date = day(2025, 5, 2);
    expense.wertBrutto = 500;
    expense.geldLink = geld02;
    expense.gegenLink = aufwand12;
    expense.name = QStringLiteral("Porto");
    ASSERT_NE(services->addBooking(expense), 0);
    // An invoice after an expense: not on the expense account, so that the
    // money does not go out.
    const int invoice = addBookable(FaktKind::rechnung, {{2, 11900}}, 5, 17, day(2025, 5, 3), "Passend");
    EXPECT_EQ(bookFaktur(docs(), invoice, false), BookingOutcome::Booked);
    EXPECT_EQ(journal().back().geld, geld01);
    EXPECT_EQ(journal().back().gegen, einnahme25);
    // A credit note after it takes the expense booking's accounts.
    ASSERT_NE(services->addBooking(expense), 0);
    const int credit = addBookable(FaktKind::gutschrift, {{2, 1190}}, 6, 0, day(2025, 5, 3), "Gut");
    EXPECT_EQ(bookFaktur(docs(), credit, false), BookingOutcome::Booked);
    EXPECT_EQ(journal().back().geld, geld02);
    EXPECT_EQ(journal().back().gegen, aufwand12);
}

TEST_F(FaktBookingTest, WithoutTheAccountsItNeedsADocumentSaysSoAndBooksNothing)
{
    prefSetLong(KEY("SofortBuchen"), 1);
    const int i = addBookable(FaktKind::rechnung, {{2, 11900}}, 5, 17, day(2025, 3, 10), "Ohne");
    // No income account: the chart's only one is deleted.
    AccountStore& k = books().konten();
    k.deleteKontoEntry(k.findKontoByLink(einnahme25, true), true);
    prompts.expectMessage();
    EXPECT_EQ(bookOnIssue(docs(), i), BookingOutcome::NoAccount);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("Re. #17 Ohne wird nicht gebucht")));
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("kein Einnahmekonto")));

    // No accounts at all.
    while (k.count() > 0) k.deleteKontoEntry(0, false);
    prompts.expectMessage();
    EXPECT_EQ(bookOnIssue(docs(), i), BookingOutcome::NoAccount);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(prompts.shown[1].text.contains(QStringLiteral("kein Geldkonto")));

    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(docs().record(i)->has(FaktBit::gebucht));
    EXPECT_EQ(docs().record(i)->fBuch_nr, 0);
    EXPECT_FALSE(changed(i));

    // A document without VAT slots has nothing to book, and says nothing.
    const int empty = addBookable(FaktKind::rechnung, {}, 6, 18, day(2025, 3, 10), "Leer");
    EXPECT_EQ(bookOnIssue(docs(), empty), BookingOutcome::NothingToBook);
    // Immediate booking off: issuing books nothing.
    prefSetLong(KEY("SofortBuchen"), 0);
    EXPECT_EQ(bookOnIssue(docs(), i), BookingOutcome::NothingToBook);
}
