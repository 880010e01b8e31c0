/*
 * Expands the bookkeeping placeholders of a form, such as <BNETTO>, and compares the text that
 * comes out. A test writes values into the records; expand() then loads a form of one line, sets
 * the record context, lays the line out and returns the text. The context decides which booking,
 * recurring rule, account, group, depreciation entry or VAT slot the names refer to. The profit
 * figures come from the last calcKontoSummen instead, so a test has to run that first.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/placeholders/BookkeepingPlaceholders.h"
#include "bookkeeping/records/AfaRecord.h"
#include "core/units/Vat.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/layout/RunGuards.h"
#include "forms/placeholders/PlaceholderDispatch.h"
#include "forms/placeholders/PlaceholderFamily.h"
#include "forms/rows/FormRows.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class BookkeepingPlaceholdersTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        // Accounts and VAT rows refer to a rate by its place in this table: umst_satz = 2 and
        // mwstIdx = 2 further down both mean 19 %.
        tavo.mwst[0] = 0;
        tavo.mwst[1] = 700;
        tavo.mwst[2] = 1900;
        money = addKonto(1, kontoGeldkto | kontoAnfEuro, QStringLiteral("Bank"), 1200);
        income = addKonto(25, kontoEinnahme, QStringLiteral("Erlöse 19 %"), 8400);
        expense = addKonto(26, 0, QStringLiteral("Bürobedarf"), 480);
        inputVat = addKonto(31, 0, QStringLiteral("Vorsteuer"), 1576);
        Dict vat = konten().dict(inputVat);
        // This flag keeps the account out of the groups and makes the whole amount of a booking on
        // it count as VAT.
        dicSetBool(vat, KEY("VorsteuerKonto"), true);
        addGruppe(1, 1, 3);
        addGruppe(2, 0, 7);
        booking = addBuchung(day(2025, 3, 14), 11900, 1, 25, 1900, 17);
        Dict d = journal().dict(booking);
        dicSetString(d, KEY("Name"), QStringLiteral("Rechnung 4711"));
        dicSetString(d, KEY("Remark"), QStringLiteral("bar bezahlt"));
    }

    // One "#X" line with its placeholders laid out as text; the context is set after the run starts.
    QString expand(const QString& line, const std::function<void()>& context = {})
    {
        const RichText form(QStringLiteral("#X") + line + QStringLiteral("\n"));
        FormRows rows;
        // Collects what the layout puts out as text for as long as it lives, so the text has to be
        // read before the function ends.
        TextOutGuard out;
        // No test expects a question mark, so a form that fails to load shows up as a failed
        // comparison.
        if (loadFormat(rows, QString(), QStringLiteral("Test"), -1, &form, false).result < 0) return QStringLiteral("?");
        if (context) context();
        place_row(QStringLiteral("#X"), missingReport, rowKindFrame, -1);
        // The context is global; left standing, it would lend its record to the next expansion
        // that sets none.
        clearRecordContext();
        // Blanks at the ends are lost, so a value that may be empty is easier to tell between
        // brackets, as in [<BSALDO>].
        return out.text().trimmed();
    }
    QString forBooking(const QString& line)
    {
        return expand(line, [this] { recordContext.buch = booking; });
    }
    QString forAccount(int account, const QString& line)
    {
        return expand(line, [account] { recordContext.konto = account; });
    }

    // Places in the lists as the add functions return them, not Links: Bank has the Link 1
    // wherever it stands.
    int money = -1, income = -1, expense = -1, inputVat = -1, booking = -1;
};

TEST_F(BookkeepingPlaceholdersTest, BookingValues)
{
    // A minus at the end of a name turns the sign of the amount, small letters work as well as
    // capitals, and the argument D writes the year with four digits.
    struct Case {
        const char* line;
        const char* expected;
    };
    // 119,00 at 19 %: 100,00 net and 19,00 VAT.
    const Case cases[] = {
        {"<BNETTO>", "100,00"},        {"<BNETTO->", "-100,00"},     {"<BMWST>", "19,00"},
        {"<BBRUTTO>", "119,00"},       {"<BBRUTTO->", "-119,00"},    {"<BSATZ>", "19"},
        {"<BTEXT>", "Rechnung 4711"},  {"<bbemerk>", "bar bezahlt"}, {"<BDATUM>", "14.03.25"},      {"<BDATUM,0,D>", "14.03.2025"},
        {"<BNR>", "17"},               {"<BGELDNR>", "1200"},        {"<BGEGENNR>", "8400"},
        {"<BGELD>", "Bank"},           {"<BGEGEN>", "Erlöse 19 %"},  {"<BERINNERUNG>", ""},
        {"<BINTERVAL>", ""},           {"<BHAUSHALT>", "0"},         {"<BANTEILE>", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(forBooking(QString::fromUtf8(c.line)), QString::fromUtf8(c.expected)) << c.line;
}

TEST_F(BookkeepingPlaceholdersTest, RunningBalanceOnlyWhileTheJournalRunsByDate)
{
    journal().record(booking)->saldo = 123456;
    // A running balance means something only next to the booking before it, so in any other order
    // the placeholder stays empty although the record holds a value.
    books().ctx().saldoInOrder = false;
    EXPECT_EQ(forBooking(QStringLiteral("[<BSALDO>]")), QStringLiteral("[]"));
    books().ctx().saldoInOrder = true;
    EXPECT_EQ(forBooking(QStringLiteral("[<BSALDO>]")), QStringLiteral("[1.234,56]"));
}

TEST_F(BookkeepingPlaceholdersTest, RecurringBookingShowsItsIntervalAndNoNumber)
{
    // Interval code 4 is yearly and prints as 1J. The context names a rule and no booking, yet the
    // same B names are used and read their values from the rule.
    const int rule = addRegel(QStringLiteral("Miete"), day(2025, 12, 1), 4, 50000);
    const QString text = expand(QStringLiteral("<BTEXT> [<BNR>] <BINTERVAL> <BBRUTTO>"),
                                [rule] { recordContext.regel = rule; });
    EXPECT_EQ(text, QStringLiteral("Miete [] 1J 500,00"));
}

TEST_F(BookkeepingPlaceholdersTest, HouseholdNumberIsASetting)
{
    // The flag alone still prints 0; the number comes from the setting. BookingValues has the
    // reverse, a booking without the flag, which prints 0 too.
    journal().record(booking)->b_bit |= buchHaushalt;
    EXPECT_EQ(forBooking(QStringLiteral("<BHAUSHALT>")), QStringLiteral("0"));
    prefSetLong(Key(haushaltNummerKey), 2);
    EXPECT_EQ(forBooking(QStringLiteral("<BHAUSHALT>")), QStringLiteral("2"));
}

TEST_F(BookkeepingPlaceholdersTest, AccountShares)
{
    KontoRecord* k = konten().record(expense);
    // 1.000,00 with a private share of 30 % and 190,00 VAT. The business part is 70 %: 700,00 of
    // the sum and 133,00 of the VAT, with 300,00 left as private.
    k->summe = 100000;
    k->priv_proz = 3000;
    k->setUmstBetrag(19000);
    k->umst_satz = 2;
    struct Case {
        const char* line;
        const char* expected;
    };
    // Account number 480 is filled up to four digits. Gross is 700,00 + 133,00 = 833,00. <GABK>
    // falls back to the name, as this account has no short form.
    const Case cases[] = {
        {"<GSUMME>", "700,00"}, {"<GPRIV_SUMME>", "300,00"}, {"<GPROZ>", "70"},        {"<GPRIV_PROZ>", "30"},
        {"<GKTONR>", "0480"},  {"<GDATEV>", "0480"},         {"<GUMSTSATZ>", "19"},   {"<GUMST>", "133,00"},
        // With the accounts shown net: net is the sum, gross adds its VAT.
        {"<GNETTO>", "700,00"}, {"<GBRUTTO>", "833,00"},     {"<GGRUPPENR>", "07"},   {"<GABK>", "Bürobedarf"},
        {"<GNAME>", "Bürobedarf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forAccount(expense, QString::fromUtf8(c.line)), QString::fromUtf8(c.expected)) << c.line;
    // Shown gross, the sum holds the VAT.
    prefSetBool(KEY("ShowKontoBrutto"), true);
    // The 700,00 is now the gross figure, and net is what remains without the VAT: 700,00 - 133,00
    // = 567,00.
    EXPECT_EQ(forAccount(expense, QStringLiteral("<GNETTO> <GBRUTTO>")), QStringLiteral("567,00 700,00"));
    // The input-VAT account stands in no group.
    EXPECT_EQ(forAccount(inputVat, QStringLiteral("<GGRUPPENR>")), QStringLiteral("00"));
}

TEST_F(BookkeepingPlaceholdersTest, MoneyAccountValues)
{
    KontoRecord* k = konten().record(money);
    // The balance is a field of the record, while the opening amount and the short form are kept
    // in the Dict. With "Abk" set, <GABK> no longer shows the name.
    k->stand = -2550;
    Dict d = konten().dict(money);
    dicSetMoney(d, KEY("Anfang"), 100000);
    dicSetString(d, KEY("Abk"), QStringLiteral("BK"));
    EXPECT_EQ(forAccount(money, QStringLiteral("<GANFANG> <GSTAND> <GABK> [<GPRIV_GELD>]")),
              QStringLiteral("1.000,00 -25,50 BK []"));
    k->b |= kontoPrivatGeld;
    EXPECT_EQ(forAccount(money, QStringLiteral("<GPRIV_GELD>")), QStringLiteral("(Privat)"));
}

TEST_F(BookkeepingPlaceholdersTest, GroupValues)
{
    ProfitRecord* g = gruppen().record(1);
    // Each field gets a value of its own, so a placeholder that reads the wrong one is noticed. No
    // recalculation may run after this, as it would overwrite them.
    g->haben_sum = 50000;
    g->soll_sum = 20000;
    g->haben_sum_privat = 100;
    g->soll_sum_privat = 200;
    g->summe = 7;
    g->summe_aktiva = 8;
    g->summe_passiva = 9;
    Dict d = gruppen().dict(1);
    dicSetString(d, KEY("Name"), QStringLiteral("Betrieb"));
    const QString text = expand(QStringLiteral("<GGRUPPENAME> <GHABEN> <GSOLL> <GPRIV_HABEN> <GPRIV_SOLL> "
                                               "<GGELDGRUPPESUM> <GAKTIVA> <GPASSIVA>"),
                                [] { recordContext.gruppe = 1; });
    EXPECT_EQ(text, QStringLiteral("Betrieb 500,00 200,00 1,00 2,00 0,07 0,08 0,09"));
}

TEST_F(BookkeepingPlaceholdersTest, ProfitValuesOutsideAndInsideAVatRow)
{
    books().totals().calcKontoSummen(true);
    // Outside a VAT row the slot placeholders are no names: printed as typed.
    EXPECT_EQ(expand(QStringLiteral("<PEIN_NETTOX>")), QStringLiteral("<PEIN_NETTOX>"));
    // Slot 2 is the 19 % rate, so the X names now give the income at that rate. A digit in place
    // of the X, as in <PEIN_NETTO0>, names the slot directly and needs no context.
    EXPECT_EQ(expand(QStringLiteral("<PEIN_NETTOX> <PEIN_MWSTX>"), [] { recordContext.mwstIdx = 2; }),
              QStringLiteral("100,00 19,00"));
    EXPECT_EQ(expand(QStringLiteral("<PEIN_BRUTTO> <PGEWINN> <PUMST> <PEIN_NETTO0>")),
              QStringLiteral("119,00 119,00 19,00 0,00"));
    // An expense of 59,50 at 19 % and 11,90 on the input-VAT account.
    addBuchung(day(2025, 3, 15), 5950, 1, 26, 1900);
    addBuchung(day(2025, 3, 16), 1190, 1, 31, 0);
    books().totals().calcKontoSummen(false);
    // The 59,50 splits into 50,00 net and 9,50 VAT, and the 11,90 is VAT as a whole, which makes
    // 21,40 VAT and 71,40 gross. <PUMST> sets that against the VAT on income: 19,00 - 21,40 =
    // -2,40.
    EXPECT_EQ(expand(QStringLiteral("<PAUS_NETTO> <PAUS_MWST> <PAUS_MWSTSOLO> <PAUS_MWSTREST> <PAUS_BRUTTO> <PUMST>")),
              QStringLiteral("50,00 21,40 11,90 9,50 71,40 -2,40"));
}

TEST_F(BookkeepingPlaceholdersTest, StatementFiguresAreThoseOfTheLastRecalculation)
{
    books().totals().calcKontoSummen(true);
    addBuchung(day(2025, 3, 20), 10000, 1, 25, 0);
    // The 100,00 is in the journal by now, but expanding a placeholder does not recalculate.
    EXPECT_EQ(expand(QStringLiteral("<PEIN_BRUTTO>")), QStringLiteral("119,00"));
    books().totals().calcKontoSummen(false);
    EXPECT_EQ(expand(QStringLiteral("<PEIN_BRUTTO>")), QStringLiteral("219,00"));
}

TEST_F(BookkeepingPlaceholdersTest, DepreciationEntryAndTheFiveCentSwitch)
{
    RecordListHeader& h = recordList(ListAfa);
    int i = -1;
    books().afa().addListEntry(nullptr, true, &i);
    ASSERT_EQ(i, 0);
    // record<AfaRecord> takes the list's raw entry for an AfaRecord, so the sizes have to agree
    // before anything is written through the pointer.
    ASSERT_EQ(h.struct_size, int64_t(sizeof(AfaRecord)));
    AfaRecord* e = h.record<AfaRecord>(i);
    e->kaufdatum = day(2024, 5, 15);
    // In cents. 19 % of 20.000,01 is 3.800,0019, printed as 3.800,00; the odd cent of the net
    // price has to survive the five-cent switch.
    e->nettopreis = 2'000'001;
    e->mwst = 1900;
    e->jahre = 6;
    e->b_bit = buchEuro;
    Dict d = books().afa().dict(i);
    dicSetString(d, KEY("Name"), QStringLiteral("Lieferwagen"));
    setFiveCentVat(true);
    const QString text = expand(QStringLiteral("<AF_DATUM> <AF_BEZEICH> <AF_NETTO> <AF_MWST> <AF_JAHRE>"),
                                [i] { recordContext.afa = i; });
    // The switch holds for the whole program and would change the VAT in later tests.
    setFiveCentVat(false);
    EXPECT_EQ(text, QStringLiteral("15.05.24 Lieferwagen 20.000,01 3.800,00 6"));
}

// No bookkeeping name is hidden by one tried before it.
TEST_F(BookkeepingPlaceholdersTest, NoNameIsShadowed)
{
    const QStringList shadowed = shadowedPlaceholderNames();
    for (const QString& s : shadowed) {
        // An entry reads "A hides B"; what follows the separator is the hidden name. Only names
        // with the prefixes of the bookkeeping families matter here.
        const QString hidden = s.section(QStringLiteral(" hides "), 1);
        EXPECT_FALSE(hidden.startsWith(QLatin1Char('B')) || hidden.startsWith(QLatin1Char('G'))
                     || hidden.startsWith(QLatin1Char('P')) || hidden.startsWith(QStringLiteral("AF_")))
            << s.toStdString();
    }
    for (FamilySlot slot : {FamilySlot::Bookings, FamilySlot::Accounts, FamilySlot::AccountGroups, FamilySlot::Profit,
                            FamilySlot::Depreciation})
        EXPECT_NE(placeholderFamily(slot), nullptr);
}

TEST_F(BookkeepingPlaceholdersTest, FamiliesLeaveTheirSlotsWithTheModule)
{
    // The families belong to the module, so a slot still filled after this would point to
    // something that is gone.
    module.reset();
    EXPECT_EQ(placeholderFamily(FamilySlot::Profit), nullptr);
    EXPECT_EQ(placeholderFamily(FamilySlot::Bookings), nullptr);
}

} // namespace
