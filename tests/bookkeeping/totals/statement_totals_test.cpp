/*
 * Checks the figures derived from bookings, accounts, groups and preferences: balances, period
 * sums, income, expenses, VAT and group sums. A test changes an input and then either reads
 * totals(), which brings the figures up to date by itself, or starts a calculation directly.
 * Results land partly in ProfitTotals and partly in the account, group and booking records, so one
 * of these calls must come before a record's field is read. Amounts are in cents and rates in
 * hundredths of a percent, so 1900 is 19 %.
 */
#include "bookkeeping/BooksFixture.h"

#include <gtest/gtest.h>

// Worked by hand: a money-account group 1 (Link 1) and a contra group 2
// (Link 2); Bank (Link 1) and Kasse (Link 2) are money accounts, Erlöse
// (Link 11) an income account, Material (Link 12) an expense account.
class StatementTotalsTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank");
        addKonto(2, kontoGeldkto | kontoAnfEuro, "Kasse");
        addKonto(11, kontoEinnahme, "Erlöse");
        addKonto(12, 0, "Material");
    }
    // Returns the live record, so a test can write to it as well as read it. The Link must belong
    // to an existing account, because the index found is used directly.
    KontoRecord& konto(int32_t link) { return *konten().record(konten().findKontoByLink(link, true)); }
    const ProfitTotals& totals() { return books().totals().profit(); }
    void setAnfang(int32_t link, int64_t cents)
    {
        Dict d = konten().dict(konten().findKontoByLink(link, true));
        dicSetMoney(d, KEY("Anfang"), cents);
        // The opening balance lies in the dictionary, so the change has to be reported for the
        // totals to take it in.
        konten().markKontoChanged(konten().findKontoByLink(link, true));
    }
};

TEST_F(StatementTotalsTest, BalancesCountUpToTheDayAndSumsFromThePeriodStart)
{
    setAnfang(1, 10000);
    addBuchung(10, 5000, 1, 11);
    // The last day is included: 10000 + 5000 = 15000. The sum holds just the movements, without
    // the opening balance.
    books().totals().calcGeldkontoStand(10);
    EXPECT_EQ(konto(1).stand, 15000);
    EXPECT_EQ(konto(1).summe, 5000);
    EXPECT_EQ(journal().record(0)->saldo, 15000);
    books().totals().calcGeldkontoStand(9);
    EXPECT_EQ(konto(1).stand, 10000);
    // With a period from day 11 the booking of day 10 drops out of the sum but stays in the
    // balance, which reaches back before the period.
    prefSetLong(KEY("TimeStart"), 11);
    books().totals().calcGeldkontoStand(10);
    EXPECT_EQ(konto(1).stand, 15000);
    EXPECT_EQ(konto(1).summe, 0);
}

TEST_F(StatementTotalsTest, TheOtherCurrencyIsCombinedAtTheEnd)
{
    prefSetDouble(KEY("EuroFaktor"), 2.0);
    konto(1).b &= uint16_t(~kontoAnfEuro);  // opening balance in the other currency
    setAnfang(1, 1000);
    addBuchung(20, 500, 1, 11);
    books().totals().calcKontoSummen(true);
    EXPECT_EQ(konto(1).stand, 1000);  // 5.00 + 10.00 / 2
    EXPECT_EQ(journal().record(0)->saldo, 1000);
    tavo.euro = 0;  // the other currency is the main one: 5.00 * 2 + 10.00
    books().totals().calcKontoSummen(false);
    EXPECT_EQ(konto(1).stand, 2000);
}

TEST_F(StatementTotalsTest, ATransferMovesMoneyBetweenTwoMoneyAccounts)
{
    addBuchung(20, 3000, 1, 2);
    books().totals().calcKontoSummen(true);
    // Amounts are stored positive and the kind of the contra account gives the direction. Income
    // raises account 1, while an expense or, as here, another money account lowers it.
    EXPECT_EQ(konto(1).stand, -3000);
    EXPECT_EQ(konto(2).stand, 3000);
    EXPECT_EQ(journal().record(0)->saldo, -3000);  // the money account's
    // Selects the account whose balance is written into the bookings. The transfer then shows
    // Kasse's 3000 instead of Bank's -3000.
    books().ctx().saldoKontoLink = 2;
    books().totals().calcKontoSummen(false);
    EXPECT_EQ(journal().record(0)->saldo, 3000);  // the shown account's
    // A transfer is no income or expense.
    EXPECT_EQ(totals().einnahmen, 0);
    EXPECT_EQ(totals().ausgaben, 0);
}

TEST_F(StatementTotalsTest, APrivateShareReducesTheStatementsButNotTheAccountSum)
{
    // 5000 is a private share of 50 %. The booking of 11900 splits into 10000 net and 1900 VAT,
    // and the statements take half of each: 5000 + 950 = 5950.
    konto(12).priv_proz = 5000;
    addBuchung(20, 11900, 1, 12, 1900);
    const ProfitTotals& t = totals();
    EXPECT_EQ(t.ausgaben, 5950);
    EXPECT_EQ(t.nettoAus, 5000);
    EXPECT_EQ(t.vorsteuer, 950);
    EXPECT_EQ(konto(12).summe, 10000);  // net, full amount
    EXPECT_EQ(konto(12).umst_betrag(), 1900);
    const ProfitRecord* group = gruppen().record(1);
    EXPECT_EQ(group->soll_sum, 5000);
    EXPECT_EQ(group->soll_sum_privat, 5000);
    // An account with a partial share counts as a member on both sides, business and private.
    EXPECT_EQ(group->gegen_geschaeft_members, 1);
    EXPECT_EQ(group->gegen_privat_members, 1);
    EXPECT_EQ(t.sollGeschaeft, 5000);
    EXPECT_EQ(t.sollPrivat, 5000);
    // Shown gross, the account sums the gross amount.
    prefSetBool(KEY("ShowKontoBrutto"), true);
    EXPECT_EQ(totals().ausgaben, 5950);
    EXPECT_EQ(konto(12).summe, 11900);
    // All private: the booking stays out of the statements.
    konto(12).priv_proz = 10000;
    // The share was written straight into the record, so the change must be reported here.
    konten().markKontoChanged(konten().findKontoByLink(12, true));
    EXPECT_EQ(totals().ausgaben, 0);
    EXPECT_EQ(konto(12).summe, 11900);
}

TEST_F(StatementTotalsTest, TheMarkedInputVatAccountCountsWholeAsInputVat)
{
    const int vat = addKonto(31, 0, "Mehrwertsteuer Solo");
    Dict d = konten().dict(vat);
    // The mark in the dictionary makes this the input VAT account, not its name or Link.
    dicSetBool(d, KEY("VorsteuerKonto"), true);
    addBuchung(20, 11900, 1, 31, 1900);
    const ProfitTotals& t = totals();
    EXPECT_EQ(t.ausgaben, 11900);
    // The whole 11900 is tax, not just the 1900 that the rate of 19 % would give, so nothing is
    // left as net.
    EXPECT_EQ(t.vorsteuer, 11900);
    EXPECT_EQ(t.nettoAus, 0);
    EXPECT_EQ(konto(31).summe, 11900);
    EXPECT_EQ(konto(31).umst_betrag(), 11900);

    // Without the mark the account with Link 31 is an expense account like any other.
    d.remove(KEY("VorsteuerKonto"));
    // d shares its content with the stored dictionary, so the removal has already taken effect
    // there.
    konten().markKontoChanged(vat);
    EXPECT_EQ(totals().vorsteuer, 1900);
    EXPECT_EQ(totals().nettoAus, 10000);
    EXPECT_EQ(konto(31).summe, 10000);
}

TEST_F(StatementTotalsTest, IncomeIsCountedPerVatSlotAndAnUnknownRateUnderItsOwn)
{
    addBuchung(20, 11900, 1, 11, 1900);
    addBuchung(20, 10700, 1, 11, 700);
    // Must be announced before the calculation runs, since that is what brings up the message
    // about the 5 % rate.
    prompts.expectMessage();
    addBuchung(21, 10500, 1, 11, 500, 7);  // 5 % is in no slot
    addBuchung(22, 1000, 1, 11, 0);
    addBuchung(22, 2380, 1, 12, 1900);  // an expense after it
    const ProfitTotals& t = totals();
    EXPECT_EQ(t.einnahmen, 11900 + 10700 + 10500 + 1000);
    // Slot 2 holds 19 %, slot 1 holds 7 % and slot 0 the untaxed income.
    EXPECT_EQ(t.nettoEin[2], 10000);
    EXPECT_EQ(t.mwstEin[2], 1900);
    EXPECT_EQ(t.nettoEin[1], 10000);
    EXPECT_EQ(t.mwstEin[1], 700);
    EXPECT_EQ(t.nettoEin[0], 1000);
    // 10500 at 5 % is 10000 net and 500 VAT. It gets an entry of its own, so the income total
    // still includes it.
    ASSERT_EQ(t.otherRates.size(), 1u);
    EXPECT_EQ(t.otherRates[0].rate, 500);
    EXPECT_EQ(t.otherRates[0].netto, 10000);
    EXPECT_EQ(t.otherRates[0].mwst, 500);
    EXPECT_EQ(t.ausgaben, 2380);
    EXPECT_EQ(t.vorsteuer, 380);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Einnahmebuchung #7 hat 5% Mwst")));
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("7 Mwst-Felder")));
    // Told once, not at every recalculation.
    books().totals().calcKontoSummen(true);
}

TEST_F(StatementTotalsTest, OnlyBookingsOfThePeriodCountInTheStatements)
{
    prefSetLong(KEY("TimeStart"), 100);
    prefSetLong(KEY("TimeEnd"), 200);
    // Both ends of the period belong to it: days 100, 150 and 200 give 300. The balance also takes
    // in day 99, which makes 400.
    for (uint16_t d : {99, 100, 150, 200, 201}) addBuchung(d, 100, 1, 11);
    EXPECT_EQ(totals().einnahmen, 300);
    EXPECT_EQ(konto(11).summe, 300);
    EXPECT_EQ(konto(1).stand, 400);  // up to the period end
    EXPECT_EQ(konto(1).summe, 300);
}

TEST_F(StatementTotalsTest, ABookingWithoutMoneyAccountCountsOnlyOnItsContraAccount)
{
    // The booking names account 1, but the flag keeps it from changing that account's balance and
    // sum.
    addBuchung(20, 5000, 1, 11, 0, -1, buchEuro | buchNoGeldKto);
    EXPECT_EQ(totals().einnahmen, 5000);
    EXPECT_EQ(konto(1).stand, 0);
    EXPECT_EQ(konto(1).summe, 0);
    EXPECT_EQ(konto(11).summe, 5000);
}

TEST_F(StatementTotalsTest, MoneyGroupsGiveAssetsAndLiabilities)
{
    const int hidden = addKonto(3, kontoGeldkto | kontoAnfEuro | kontoHide, "Versteckt");
    const int privat = addKonto(4, kontoGeldkto | kontoAnfEuro | kontoPrivatGeld, "Privat");
    (void)hidden;
    (void)privat;
    setAnfang(1, 50000);
    setAnfang(2, -20000);
    setAnfang(3, 7000);
    setAnfang(4, 1000);
    // The hidden account still keeps its own balance, 7000 + 900 = 7900; just the statements leave
    // it out.
    addBuchung(20, 900, 3, 11);  // on the hidden account: left out of the statements
    const ProfitTotals& t = totals();
    const ProfitRecord* money = gruppen().record(0);
    EXPECT_EQ(money->summe, 50000 - 20000 + 1000);
    EXPECT_EQ(money->geld_members, 3);
    // The private account's 1000 is part of the group sum but not of the assets. Kasse's -20000
    // appears as a positive liability.
    EXPECT_EQ(money->summe_aktiva, 50000);
    EXPECT_EQ(money->summe_passiva, 20000);
    EXPECT_EQ(t.aktiva, 50000);
    EXPECT_EQ(t.passiva, 20000);
    EXPECT_EQ(t.einnahmen, 0);
    EXPECT_EQ(konto(3).stand, 7900);
    // Shown and counted once hidden accounts are shown.
    books().view().showHidden = true;
    // 50000 of Bank plus the 7900 of the account that was hidden.
    EXPECT_EQ(totals().aktiva, 57900);
    EXPECT_EQ(totals().einnahmen, 900);
}

TEST_F(StatementTotalsTest, AnAccountOfNoGroupAddsToNoGroup)
{
    const int loose = addKonto(3, kontoGeldkto | kontoAnfEuro, "Ohne Gruppe");
    const int looseExpense = addKonto(13, 0, "Ohne Gruppe");
    // Link 0 stands for no group.
    konten().record(loose)->gruppeLink = 0;
    konten().record(looseExpense)->gruppeLink = 0;
    setAnfang(1, 50000);
    setAnfang(3, 7000);
    addBuchung(20, 900, 1, 13);
    (void)totals();
    const ProfitRecord* money = gruppen().record(0);
    // Bank pays the 900 even though the contra account has no group.
    EXPECT_EQ(money->summe, 50000 - 900);
    // This is Bank. Kasse is in the group as well, but has neither an opening balance nor a
    // booking here and is not counted.
    EXPECT_EQ(money->geld_members, 1);
    EXPECT_EQ(gruppen().record(1)->gegen_geschaeft_members, 0);
}

TEST_F(StatementTotalsTest, TheTotalsFollowTheirInputsWithoutBeingAsked)
{
    addBuchung(20, 1000, 1, 11);
    EXPECT_EQ(totals().einnahmen, 1000);
    addBuchung(21, 500, 1, 11);
    EXPECT_EQ(totals().einnahmen, 1500);
    journal().deleteBuchRecord(0, true);
    EXPECT_EQ(totals().einnahmen, 500);
    prefSetLong(KEY("TimeEnd"), 20);
    // What remains is the booking of day 21, which lies after the new period end. The balance
    // stops at that day too and is 0.
    EXPECT_EQ(totals().einnahmen, 0);
    EXPECT_EQ(konto(1).stand, 0);
}

TEST_F(StatementTotalsTest, ABookingOnAMissingAccountIsReportedAndLeftOut)
{
    addBuchung(20, 1000, 1, 11);
    addBuchung(21, 700, 1, 99, 0, 5);
    EXPECT_EQ(totals().einnahmen, 1000);
    // The money account is left untouched as well, so the faulty booking does not count on one
    // side alone.
    EXPECT_EQ(konto(1).stand, 1000);
    books().totals().calcKontoSummen(true);
    ASSERT_EQ(messages.lines.size(), 1);
    // The Link is printed in hexadecimal: 99 is 63. Day 21 falls in 1904, where the day count
    // begins.
    EXPECT_EQ(messages.lines.front(), QStringLiteral("Kein Gegenkonto für Buchung Nr. 5/1904 vorhanden (Link=63)"));
    EXPECT_EQ(journal().record(1)->gegenLinkNew, 99);
}

TEST_F(StatementTotalsTest, RepeatedRunsDoNotPileUpOnDeletedAccounts)
{
    addBuchung(20, 1000, 1, 11);
    konten().deleteKontoEntry(0, true);  // Bank, soft: its bookings remain
    // The balance must be reset on deleted accounts too; otherwise three runs would add up to
    // 3000.
    for (int run = 0; run < 3; ++run) books().totals().calcKontoSummen(true);
    EXPECT_EQ(konto(1).stand, 1000);
}
