/*
 * Follows a depreciable asset from its entry to the last booking. An entry made by newAfaRecord()
 * or edited through AfaEdit is turned by createAfaBookings() into two accounts, a recurring rule
 * and the first bookings; postDueRegelnIn() then books the remaining months from that rule.
 * Further tests cover the amount and date arithmetic, sorting, filtering and the texts of the
 * list. Amounts are whole cents, VAT rates are hundredths of a percent (1900 is 19 %) and dates
 * are day numbers. Indexes shift on sorts and hard removals, so entries are followed by Link
 * across them.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/afa/AfaBookings.h"
#include "bookkeeping/afa/AfaEdit.h"
#include "bookkeeping/afa/AfaList.h"
#include "bookkeeping/recurring/RegelPosting.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/Currency.h"
#include "core/units/DateText.h"
#include "core/units/Vat.h"
#include "framework/list/ListState.h"

#include <gtest/gtest.h>
#include <numeric>

// Gives each test the default chart, in which Link 1 is a money account and Link 31 the input-VAT
// account, and a fixed current day. The helpers return indexes into the stores, which hold as long
// as nothing is sorted or removed.
class AfaTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        konten().createDefaultKonten();
        setToday(QDate(2026, 3, 10));
        // Comes last, so that no flag raised while the chart was made can be taken for the work of
        // a test.
        changeFlags().clearAll();
    }
    AfaStore& afa() { return books().afa(); }
    // An entry as the dialog leaves it: the default fields and these.
    int addAfa(const QString& name, uint16_t kauf, int jahre, int64_t netto, int16_t mwst = 1900)
    {
        // The defaults are filled in first and then overwritten, so fields not set here, such as
        // the paying account and the euro flag, keep their default values.
        const int i = afa().newAfaRecord(nullptr, nullptr, true);
        AfaRecord* r = afa().record(i);
        r->kaufdatum = kauf;
        r->jahre = jahre;
        r->nettopreis = netto;
        r->mwst = mwst;
        Dict d = afa().dict(i);
        dicSetString(d, KEY("Name"), name);
        dicSetString(d, KEY("GeldName"), name);
        // The set-up names the contra account after this text, which is how kontoNamed() finds it
        // later.
        dicSetString(d, KEY("GegenName"), QStringLiteral("AfA ") + name);
        return i;
    }
    // The bookings of the journal on the account (money or contra side).
    std::vector<int> bookingsOn(int32_t link, bool geld)
    {
        std::vector<int> out;
        for (int i = 0; i < journal().count(); ++i) {
            const BuchRecord* b = journal().record(i);
            // An account can stand on either side of a booking, so the caller chooses which Link
            // is compared.
            if ((geld ? b->geldLinkNew : b->gegenLinkNew) == link) out.push_back(i);
        }
        return out;
    }
    int64_t standOf(int32_t link)
    {
        // Balances are stored in the account records, so they have to be recalculated before stand
        // is read.
        books().totals().calcKontoSummen(true);
        return konten().record(konten().lookup().find(link))->stand;
    }
    int kontoNamed(const QString& name)
    {
        for (int i = 0; i < konten().count(); ++i)
            if (dicString(konten().dict(i), KEY("Name")) == name) return i;
        // Names are compared in full and the first match wins; -1 means that no account has the
        // name.
        return -1;
    }
};

TEST_F(AfaTest, ANewEntryTakesTheCompanysDefaults)
{
    setStation(2);
    tavo.mwst[2] = 1900;
    const int i = afa().newAfaRecord(nullptr, nullptr, true);
    ASSERT_GE(i, 0);
    const AfaRecord* r = afa().record(i);
    EXPECT_EQ(r->kaufdatum, day(2026, 3, 10));
    EXPECT_TRUE(r->b_bit & afaEuro);
    EXPECT_EQ(r->mwst, 1900);
    EXPECT_EQ(r->vongeldkontoLink, 1) << "the first money account";
    EXPECT_EQ(r->geldgruppeLink, 1);
    EXPECT_EQ(r->gegengruppeLink, 2);
    // A record names its dictionary by index, so the two must stay paired through copies, sorts
    // and removals.
    EXPECT_EQ(r->aDicIdx, i);
    // The cast keeps the shift unsigned, so a high station byte isn't sign-extended.
    EXPECT_EQ(uint32_t(r->afaLink) >> 24, 2u) << "the station's Link";
    EXPECT_EQ(dicLong(afa().dict(i), KEY("Link")), int64_t(uint32_t(r->afaLink)));
    EXPECT_TRUE(dicBool(afa().dict(i), KEY("Changed")));
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Afa")));
    const int j = afa().newAfaRecord(nullptr, nullptr, true);
    // The counter goes up by one per entry while the station byte stays the same.
    EXPECT_EQ(afa().record(j)->afaLink, r->afaLink + 1);

    // A copy of a template keeps its bytes and takes its own dictionary slot; without defaults it keeps its Link.
    AfaRecord tpl = *afa().record(j);
    tpl.jahre = 7;
    // A deep copy, so that the key planted next doesn't reach the stored entry j.
    Dict tplDic = afa().dict(j).deepCopy();
    tplDic.set(KEY("ChangeSet"), Value(IndexSet()));
    const int k = afa().newAfaRecord(&tpl, &tplDic, false);
    EXPECT_EQ(afa().record(k)->jahre, 7);
    EXPECT_EQ(afa().record(k)->aDicIdx, k);
    EXPECT_FALSE(afa().dict(k).contains(KEY("ChangeSet")));
    EXPECT_FALSE(afa().dict(k).sameAs(afa().dict(j)));
}

TEST_F(AfaTest, ASoftRemovalKeepsTheEntryAHardOneClosesTheGap)
{
    const int a = addAfa("A", day(2025, 1, 1), 3, 1000), b = addAfa("B", day(2025, 1, 1), 3, 1000);
    addAfa("C", day(2025, 1, 1), 3, 1000);
    // Links are noted before the removals, because the hard one moves B and C down from indexes 1
    // and 2.
    const Link lb = afa().linkAt(b), lc = afa().linkAt(2);
    afa().setMarked(a, true);
    // The same call does both kinds of removal: on a live entry it sets the deleted mark, on one
    // already marked it takes the entry out.
    afa().removeAfaRecord(a, true);
    EXPECT_EQ(afa().count(), 3);
    EXPECT_TRUE(afa().record(a)->bit & recordDeleted);
    EXPECT_FALSE(afa().isMarked(a));
    EXPECT_TRUE(dicBool(afa().dict(a), KEY("Deleted")));
    EXPECT_EQ(afa().liveCount(), 2);
    // Deleted already: now for good, and the others' dictionaries follow.
    afa().removeAfaRecord(a, true);
    ASSERT_EQ(afa().count(), 2);
    EXPECT_EQ(afa().dicts().size(), 2);
    for (Link l : {lb, lc}) {
        // After the gap closes, each record's dictionary index must have moved too; otherwise B
        // would show the dictionary of C.
        const int i = afa().indexOfLink(l);
        ASSERT_GE(i, 0);
        EXPECT_EQ(dicLong(afa().dict(i), KEY("Link")), int64_t(l)) << "each record names its own dictionary";
    }
}

TEST_F(AfaTest, TheRulesLastMonthAndTheMonthlyAmount)
{
    struct Case {
        QDate kauf;
        int jahre;
        QDate ende;
    };
    // The last month lies years * 12 - 1 months after the purchase, since the purchase month is
    // the first: 15 May 2020 plus 35 months is 15 April 2023. A day the target month lacks is cut
    // to its last day, so 31 March 2021 plus 11 months gives 28 February 2022.
    for (const Case& c : {Case{{2020, 5, 15}, 3, {2023, 4, 15}}, Case{{2021, 3, 31}, 1, {2022, 2, 28}},
                          Case{{2023, 3, 31}, 1, {2024, 2, 29}}, Case{{2024, 1, 10}, 5, {2028, 12, 10}},
                          Case{{2024, 1, 31}, 20, {2043, 12, 31}}})
        EXPECT_EQ(qdateOfDayNumber(afaRuleDate(uint16_t(dayNumberOfQDate(c.kauf)), c.jahre)), c.ende)
            << c.kauf.toString(Qt::ISODate).toStdString();

    EXPECT_EQ(afaMonthlyAmount(100000, 3), 2778);  // 2777.78
    EXPECT_EQ(afaMonthlyAmount(1206, 1), 101);     // 100.5: half up
    EXPECT_EQ(afaMonthlyAmount(1205, 1), 100);
    EXPECT_EQ(afaMonthlyAmount(-1206, 1), -101);   // half away from zero
    EXPECT_EQ(afaMonthlyAmount(42, 1), 3);         // 3.5 up would book 44 in eleven months
    EXPECT_EQ(afaMonthlyAmount(1000, 0), 0);
    // 100.00 over 20 years: 41.67 cents rounded up would book 100.38 before the
    // last month; cut down to 41, the last month takes 2.01 and nothing is negative.
    EXPECT_EQ(afaMonthlyAmount(10000, 20), 41);
    EXPECT_EQ(10000 - 41 * 239, 201);
    // Beyond what a double holds to the cent: the exact quotient.
    const int64_t big = 9'007'199'254'740'993;  // 2^53 + 1
    // Adding half the divisor before the whole-number division rounds half up without going
    // through a double.
    EXPECT_EQ(afaMonthlyAmount(big, 1), (big + 6) / 12);
    // The same rounding for 240 months, with both sides doubled: (2n + 240) / 480 is n / 240
    // rounded half up.
    EXPECT_EQ(afaMonthlyAmount(big * 2 + 1, 20), int64_t((__int128(big * 2 + 1) * 2 + 240) / 480));

    // The final month takes the rest, so that the months add up to the net price.
    for (int64_t net : {int64_t(100000), int64_t(1), int64_t(99999), int64_t(10000), int64_t(28680), big}) {
        for (int jahre : {1, 3, 20}) {
            BuchRecord rule{};
            rule.wert_brutto = afaMonthlyAmount(net, jahre);
            Dict d;
            // These three keys tie a rule to an asset; the final amount is the net price less the
            // monthly amount for each month before the last.
            dicSetLong(d, KEY("AfaLink"), 5);
            dicSetLong(d, KEY("AfaNetto"), net);
            dicSetLong(d, KEY("AfaMonate"), jahre * 12);
            const std::optional<int64_t> last = afaFinalMonthAmount(rule, d);
            ASSERT_TRUE(last.has_value());
            // The product is formed in 128 bits, so the check itself can't overflow on large
            // prices.
            EXPECT_EQ(__int128(rule.wert_brutto) * (jahre * 12 - 1) + *last, __int128(net)) << net << " " << jahre;
            EXPECT_GE(*last, 0) << net << " " << jahre;
        }
    }
    BuchRecord other{};
    other.wert_brutto = 500;
    EXPECT_FALSE(afaFinalMonthAmount(other, Dict()).has_value()) << "a rule of no asset keeps its amount";
}

TEST_F(AfaTest, NewAccountsTakeTheNextFreeNumberOfTheirGroup)
{
    // The default chart: money accounts 1001-1010 in group 1, contra accounts 4001-4021 in group 2.
    const int money = newKonto(books(), true, QStringLiteral("Maschine"), -1, 1);
    ASSERT_GE(money, 0);
    const KontoRecord* m = konten().record(money);
    EXPECT_EQ(m->datev_nr, 1011);
    EXPECT_TRUE(m->b & kontoGeldkto);
    EXPECT_TRUE(m->b & kontoAnfEuro);
    EXPECT_EQ(m->gruppeLink, 1);
    EXPECT_EQ(dicString(konten().dict(money), KEY("Name")), "Maschine");
    EXPECT_EQ(dicString(konten().dict(money), KEY("Abk")), "Maschine");
    EXPECT_TRUE(dicBool(konten().dict(money), KEY("Changed")));
    // A group without accounts starts at 1000 or 4000, skipping numbers taken anywhere.
    EXPECT_EQ(konten().record(newKonto(books(), true, QStringLiteral("A"), -1, 77))->datev_nr, 1000);
    // Group 78 is empty too, but 1000 now belongs to A and 1001 to 1011 are taken, so the search
    // ends at 1012.
    EXPECT_EQ(konten().record(newKonto(books(), true, QStringLiteral("B"), -1, 78))->datev_nr, 1012);
    const int contra = newKonto(books(), false, QStringLiteral("AfA Maschine"), -1, 79);
    // The contra accounts of the chart begin at 4001, which leaves 4000 free.
    EXPECT_EQ(konten().record(contra)->datev_nr, 4000);
    EXPECT_FALSE(konten().record(contra)->b & kontoGeldkto);
    // A number passed in is used as given, even outside the group's run.
    EXPECT_EQ(konten().record(newKonto(books(), false, QStringLiteral("C"), 4711, 2))->datev_nr, 4711);
}

// Net 1,000.00 over three years from 15 May 2020: 27.78 a month, the last month 27.70.
TEST_F(AfaTest, TheSetUpWritesTheAssetOffToTheCent)
{
    const int a = addAfa(QStringLiteral("Drehbank"), day(2020, 5, 15), 3, 100000);
    const Link link = afa().linkAt(a);
    ASSERT_EQ(createAfaBookings(books(), a), 0);
    // The entry is found again by its Link, so the check doesn't depend on the old index. The
    // angelegt mark it reads is what makes the second set-up return -1.
    EXPECT_EQ(afa().record(afa().indexOfLink(link))->angelegt, 1);
    EXPECT_EQ(createAfaBookings(books(), afa().indexOfLink(link)), -1) << "set up once";

    const int asset = kontoNamed(QStringLiteral("Drehbank")), contra = kontoNamed(QStringLiteral("AfA Drehbank"));
    ASSERT_GE(asset, 0);
    ASSERT_GE(contra, 0);
    const int32_t assetLink = konten().record(asset)->ktoLink, contraLink = konten().record(contra)->ktoLink;
    EXPECT_TRUE(konten().record(asset)->b & kontoGeldkto);
    EXPECT_FALSE(konten().record(contra)->b & kontoGeldkto);

    ASSERT_EQ(books().rules().count(), 1);
    const BuchRecord rule = *books().rules().record(0);
    // The rule's date is its last due day, 35 months after the purchase.
    EXPECT_EQ(qdateOfDayNumber(rule.date), QDate(2023, 4, 15));
    EXPECT_EQ(rule.wert_brutto, 2778);
    EXPECT_EQ(rule.geldLinkNew, assetLink);
    EXPECT_EQ(rule.gegenLinkNew, contraLink);
    // Input VAT has its own booking, so the monthly amount carries none.
    EXPECT_EQ(rule.umst, 0);
    EXPECT_EQ(rule.interval, 0);
    // The first month is already in the journal, so the rule starts out as last booked on the
    // purchase day and the posting run goes on with June.
    EXPECT_EQ(dicLong(books().rules().dict(0), KEY("RegelLastBuchDate")), day(2020, 5, 15));

    // Purchase, input VAT and the first month, all on the purchase day and numbered in 2020.
    ASSERT_EQ(journal().count(), 3);
    // Link 1 is the default paying account; the net price and the VAT leave it as two separate
    // bookings.
    const std::vector<int> paid = bookingsOn(1, true);
    ASSERT_EQ(paid.size(), 2u);
    std::vector<int64_t> amounts;
    for (int i : paid) amounts.push_back(journal().record(i)->wert_brutto);
    // Sorted, so that the test doesn't depend on the order in which the journal holds them.
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, (std::vector<int64_t>{19000, 100000}));
    EXPECT_EQ(bookingsOn(31, false).size(), 1u) << "the input VAT on the built-in account";
    EXPECT_EQ(journal().record(bookingsOn(31, false).front())->wert_brutto, 19000);
    std::vector<int32_t> numbers;
    for (int i = 0; i < journal().count(); ++i) {
        EXPECT_EQ(journal().record(i)->date, day(2020, 5, 15));
        EXPECT_EQ(journal().record(i)->umst, 0);
        numbers.push_back(journal().record(i)->buch_nr);
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
    // The purchase brings in 100000 and the first month takes 2778 off, which leaves 97222.
    EXPECT_EQ(standOf(assetLink), 100000 - 2778);

    // The posting run books the other 35 months; the last asks about the rule, which stays.
    prompts.answer(QStringLiteral("Nicht löschen"));
    // The range covers 15 June 2020 to 15 April 2023, which is 35 due days; with the month from
    // the set-up that makes 36.
    ASSERT_EQ(postDueRegelnIn(books(), day(2020, 6, 1), day(2023, 4, 30)), 0);
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, boxText("Drehbank||ist 4. 2023 fertig abgeschrieben"));
    const std::vector<int> months = bookingsOn(assetLink, true);
    ASSERT_EQ(months.size(), 36u);
    int64_t sum = 0;
    uint16_t lastDay = 0;
    int64_t lastAmount = 0;
    for (int i : months) {
        const BuchRecord* b = journal().record(i);
        sum += b->wert_brutto;
        // The final booking is picked by date, because its place in the journal isn't relied on.
        if (b->date > lastDay) {
            lastDay = b->date;
            lastAmount = b->wert_brutto;
        }
    }
    EXPECT_EQ(sum, 100000);
    EXPECT_EQ(qdateOfDayNumber(lastDay), QDate(2023, 4, 15));
    // 35 months at 2778 are 97230, so the last one takes 2770 and not another 2778, which would go
    // 8 cents below zero.
    EXPECT_EQ(lastAmount, 100000 - 2778 * 35);
    EXPECT_EQ(standOf(assetLink), 0) << "written off to the cent";
    books().totals().calcKontoSummen(true);
    EXPECT_EQ(konten().record(contra)->summe, 100000) << "the depreciation over the whole period";
    EXPECT_EQ(books().rules().record(0)->wert_brutto, 2778) << "the rule keeps its monthly amount";
}

TEST_F(AfaTest, ASetUpThatCannotBeCompletedMakesNothing)
{
    // A chart without an input-VAT account: nothing is made, a box says why.
    clearRecordLists();
    // Replaces the module whose default chart the fixture filled, since that chart has an
    // input-VAT account.
    module = std::make_unique<BuchModule>();
    module->setUp();
    addGruppe(1, 1, 10);
    addGruppe(2, 0, 40);
    addKonto(1, kontoGeldkto, QStringLiteral("Bank"), 1200);
    // At 19 % there are 28500 cents of VAT to book, so the missing account matters.
    const int a = addAfa(QStringLiteral("Laptop"), day(2025, 2, 1), 3, 150000, 1900);
    prompts.expectMessage();
    EXPECT_EQ(createAfaBookings(books(), a), -1);
    EXPECT_EQ(prompts.shown.back().text, boxText("|Kein Vorsteuerkonto vorhanden||Die Konten und Buchungen wurden "
                                                 "nicht angelegt."));
    // The counts show that the check comes before the first account is made, and angelegt stays 0
    // so the set-up can be tried again.
    EXPECT_EQ(konten().count(), 1);
    EXPECT_EQ(books().rules().count(), 0);
    EXPECT_EQ(journal().count(), 0);
    EXPECT_EQ(afa().record(a)->angelegt, 0);
    // Without VAT there is nothing to book on it: the set-up goes through without that booking.
    afa().record(a)->mwst = 0;
    EXPECT_EQ(createAfaBookings(books(), a), 0);
    // The bank account plus the new asset and contra accounts.
    EXPECT_EQ(konten().count(), 3);
    EXPECT_EQ(journal().count(), 2) << "the purchase and the first month";
}

TEST_F(AfaTest, SortingByTheVatColumnOrdersByTheAmountsShown)
{
    addAfa("A", day(2025, 1, 1), 3, 1000, 1900);  // 1.90
    addAfa("B", day(2025, 1, 2), 3, 2000, 700);   // 1.40
    addAfa("C", day(2025, 1, 3), 3, 500, 1900);   // 0.95
    addAfa("D", day(2025, 1, 4), 3, 2000, 700);   // 1.40 as B
    auto names = [this] {
        QStringList out;
        for (int i = 0; i < afa().count(); ++i) out << dicString(afa().dict(i), KEY("Name"));
        return out;
    };
    // Gives each entry its present place as display number, the tie-breaker of the sort. It has to
    // be refreshed before a sort, or ties would follow an older order.
    auto setDisp = [this] {
        for (int i = 0; i < afa().count(); ++i) afa().record(i)->disp = int32_t(i);
    };
    setDisp();
    ASSERT_TRUE(sortAfaColumn(books(), QStringLiteral("Mwstbetrag"), true));
    // B and D both come to 1.40, so B stays ahead of D by display number alone.
    EXPECT_EQ(names(), (QStringList{"C", "B", "D", "A"}));
    EXPECT_EQ(afa().table()->sortCode, 4);
    EXPECT_EQ(afa().table()->sortDirection, 1) << "set means ascending";
    Dict root = books().root();
    // The chosen column and direction are also written to the books' root dictionary; a set
    // SortReverse goes with ascending here, as sortDirection 1 does.
    const Dict base = dicDict(root, KEY("AfaBaseDic"));
    EXPECT_EQ(dicString(base, KEY("SortKey")), "Mwstbetrag");
    EXPECT_TRUE(dicBool(base, KEY("SortReverse")));
    setDisp();
    ASSERT_TRUE(sortAfaColumn(books(), QStringLiteral("Mwstbetrag"), false));
    EXPECT_EQ(names(), (QStringList{"A", "B", "D", "C"})) << "equal amounts keep their display order";
    for (int i = 0; i < afa().count(); ++i)
        EXPECT_EQ(afa().indexOfLink(afa().linkAt(i)), i) << "the Link index follows the sort";
    // The comparison follows the column and direction of the last sort: descending, A with 1.90
    // stands before C with 0.95.
    EXPECT_EQ(afa().compareAfa(0, 3), -1);
    EXPECT_EQ(afa().compareAfa(3, 0), 1);
    EXPECT_EQ(afa().compareAfa(1, 1), 0);

    struct Case {
        const char* column;
        QStringList ascending;
    };
    afa().record(afa().indexOfLink(afa().linkAt(0)))->jahre = 10;
    for (const Case& c : {Case{"Datum", {"A", "B", "C", "D"}}, Case{"Name", {"A", "B", "C", "D"}},
                          Case{"Nettopreis", {"C", "A", "B", "D"}}}) {
        // By net price B and D tie at 2000, and the fresh display numbers keep B first.
        setDisp();
        ASSERT_TRUE(sortAfaColumn(books(), QString::fromLatin1(c.column), true));
        EXPECT_EQ(names(), c.ascending) << c.column;
    }
    EXPECT_FALSE(sortAfaColumn(books(), QStringLiteral("GeldName"), true)) << "a column shown from the dictionary";
}

TEST_F(AfaTest, TheListShowsByFilterAndSearchesTheThreeNames)
{
    const int a = addAfa(QStringLiteral("Drehbank"), day(2024, 1, 1), 5, 500000);
    const int b = addAfa(QStringLiteral("Laptop"), day(2025, 6, 1), 3, 150000);
    const int c = addAfa(QStringLiteral("Regal"), day(2025, 7, 1), 10, 30000, 700);
    Dict db = afa().dict(b);
    // Puts the word in one name alone, so a hit on it shows that this name is searched.
    dicSetString(db, KEY("GegenName"), QStringLiteral("Abschreibung Rechner"));
    // New entries carry the change mark; it is taken off all three so that Laptop alone has it
    // again.
    for (int i : {a, b, c}) afa().dict(i).remove(KEY("Changed"));
    dicSetBool(db, KEY("Changed"), true);
    // An array without elements is enough to bring Regal under the unsynced filter.
    afa().dict(c).set(KEY("SyncArray"), Value(Array()));
    afa().removeAfaRecord(a, true);
    // Taken off again after the removal, so the changed filter has no mark to find on Drehbank.
    afa().dict(a).remove(KEY("Changed"));
    ListState state(afa());
    // The search text must be set before afaDisplay(), which builds the rows from it; the rows are
    // then mapped back to records.
    auto shown = [&](int64_t filter, const QString& search = QString()) {
        state.setSearchString(search);
        afaDisplay(state, books(), filter);
        QStringList out;
        for (int row = 0; row < int(state.disp().size()); ++row)
            out << dicString(afa().dict(afa().recordOfRow(row)), KEY("Name"));
        return out;
    };
    // Drehbank carries the deleted mark, so the filter for all entries leaves it out.
    EXPECT_EQ(shown(AfaFilter::all), (QStringList{"Laptop", "Regal"}));
    EXPECT_EQ(afa().displayCount(), 2);
    EXPECT_EQ(shown(AfaFilter::changed), (QStringList{"Laptop"}));
    EXPECT_EQ(shown(AfaFilter::unsynced), (QStringList{"Regal"}));
    EXPECT_EQ(shown(AfaFilter::deleted), (QStringList{"Drehbank"}));
    // A filter value without a meaning shows no entries instead of falling back to all.
    EXPECT_EQ(shown(7), QStringList());
    EXPECT_EQ(shown(AfaFilter::all, QStringLiteral("rechner")), (QStringList{"Laptop"})) << "the depreciation account's name";
    EXPECT_EQ(shown(AfaFilter::all, QStringLiteral("AfA reg")), (QStringList{"Regal"}));
    EXPECT_EQ(shown(AfaFilter::all, QStringLiteral("laptopabsch")), QStringList()) << "not across two names";

    // Cells, info line and title.
    shown(AfaFilter::all);
    // The cells read through the rows of the display just rebuilt, as the last search had left it
    // empty: row 0 is Laptop, row 1 is Regal.
    AfaCells cells(books());
    auto cell = [&](const char* ident, int row) {
        ListColumn col;
        col.ident = QString::fromLatin1(ident);
        col.slot = cells.columnSlot(col.ident);
        return cells.text(col, afa().dict(afa().recordOfRow(row)), row);
    };
    EXPECT_EQ(cell("Datum", 0), dayNumberText(day(2025, 6, 1), 1));
    EXPECT_EQ(cell("Nettopreis", 0), "1.500,00");
    // 19 % of 1,500.00; the VAT amount is worked out from price and rate.
    EXPECT_EQ(cell("Mwstbetrag", 0), "285,00");
    EXPECT_EQ(cell("Jahre", 1), "10");
    EXPECT_EQ(cell("Mwstbetrag", 1), "21,00");
    EXPECT_EQ(cells.columnSlot(QStringLiteral("Name")), ListColumn::noSlot) << "shown from the dictionary";
    afa().record(c)->b_bit = 0;  // in the second currency
    prefSetObject(KEY("SymbolCHF"), Value(QStringLiteral("CHF")));
    EXPECT_EQ(cell("Nettopreis", 1), currencySymbol(0) + " 300,00");

    afa().record(b)->b_bit = afaEuro;
    // The sum covers the selected entries passed in, here Laptop alone, and Alle counts 2 because
    // the deleted entry is left out.
    const QString info = afaInfoLine(books(), {b}, 1, 2);
    EXPECT_EQ(info, fmt(QStringLiteral("Summe: %@ 1.500,00   Markiert: 1    Angezeigt: 2    Alle: 2"), currencySymbol(1)));
    g.debug = 1;
    // Debug adds two more counts at the end, both 3, while Alle stays at 2.
    EXPECT_TRUE(afaInfoLine(books(), {}, 0, 2).endsWith(" 3 3"));
    g.debug = 0;
    EXPECT_TRUE(afaWindowTitle(true).startsWith("* "));
    EXPECT_TRUE(afaWindowTitle(false).endsWith("/ Abschreibung für Abnutzung (AfA)"));
}

TEST_F(AfaTest, TheDialogsCopyChecksInItsOrderAndCutsTheYears)
{
    const int i = afa().newAfaRecord(nullptr, nullptr, true);
    AfaEdit edit(books());
    ASSERT_TRUE(edit.open(i, true));
    // The key marks the entry as open in a dialog and must be gone after close() or cancel().
    EXPECT_TRUE(afa().dict(i).contains(KEY("OpenDialog")));
    edit.setMwst(1900);
    AfaEdit::Fields f;
    struct Case {
        const char* what;
        QString name;
        int64_t netto;
        uint16_t kauf;
        int64_t jahre;
        const char* message;
    };
    const uint16_t kauf = day(2025, 4, 1);
    // take() reports the first failing check in the order description, price, day, years, so with
    // everything missing only the description is named. A name of blanks counts as missing.
    for (const Case& c : {Case{"no description", "  ", 1000, kauf, 3, "|Beschreibung fehlt"},
                          Case{"no price", "PC", 0, kauf, 3, "|Kaufpreis fehlt"},
                          Case{"a negative price", "PC", -1000, kauf, 3, "|Kaufpreis fehlt"},
                          Case{"no purchase day", "PC", 1000, 0, 3, "|Kaufdatum fehlt"},
                          Case{"no years", "PC", 1000, kauf, 0, "|Abschreibungszeitraum fehlt"},
                          Case{"negative years", "PC", 1000, kauf, -2, "|Abschreibungszeitraum fehlt"},
                          Case{"all missing", "", 0, 0, 0, "|Beschreibung fehlt"}}) {
        f.name = c.name;
        f.kaufdatum = c.kauf;
        f.jahre = c.jahre;
        // Price and VAT live in the edit itself and are set through its own setters; Fields
        // carries the texts, the day and the years.
        edit.setNetto(c.netto);
        EXPECT_EQ(edit.take(f), QString::fromLatin1(c.message)) << c.what;
    }
    f.name = QStringLiteral("PC\nmit Monitor");
    f.remark = QStringLiteral("Zeile 1\nZeile 2");
    f.kaufdatum = kauf;
    f.jahre = 25;
    edit.setNetto(100000);
    EXPECT_EQ(edit.take(f), QString());
    EXPECT_EQ(edit.last().jahre, 20) << "at most 20 years";
    // Line breaks are stored as a bar, in the description and in the remark.
    EXPECT_EQ(dicString(edit.dic(), KEY("Name")), "PC|mit Monitor");
    EXPECT_EQ(dicString(edit.dic(), KEY("Remark")), "Zeile 1|Zeile 2");
    EXPECT_EQ(dicString(edit.dic(), KEY("GeldName")), "PC|mit Monitor") << "the names default to the description";
    EXPECT_EQ(dicString(edit.dic(), KEY("GegenName")), "PC|mit Monitor");
    // Up to here the values sit in the dialog's copy; store() writes them to the record.
    EXPECT_TRUE(edit.store());
    EXPECT_EQ(afa().record(i)->jahre, 20);
    EXPECT_EQ(afa().record(i)->nettopreis, 100000);
    edit.close();
    EXPECT_FALSE(afa().dict(i).contains(KEY("OpenDialog")));
}

TEST_F(AfaTest, NetGrossAndVatStayInStepToTheCent)
{
    const int i = afa().newAfaRecord(nullptr, nullptr, true);
    AfaEdit edit(books());
    edit.open(i, false);
    edit.setMwst(1900);
    // 119000 at 19 % splits into 100000 net and 19000 VAT.
    edit.setBrutto(119000);
    EXPECT_EQ(edit.netto(), 100000);
    EXPECT_EQ(edit.mwstBetrag(), 19000);
    EXPECT_EQ(edit.brutto(), 119000);
    // Far beyond a double's cents.
    edit.setNetto(123'456'789'012'345'678);
    // 19 % of the net price is 23456789912345678.82, rounded to the cent; a double couldn't hold
    // these digits.
    EXPECT_EQ(edit.brutto(), 123'456'789'012'345'678 + 23'456'789'912'345'679);
    EXPECT_EQ(edit.brutto() - edit.netto(), edit.mwstBetrag());
    edit.setMwst(700);
    EXPECT_EQ(edit.netto(), 123'456'789'012'345'678) << "a new rate keeps the net price";
    // Runs through small amounts, where rounding weighs most. The parts are added up against
    // brutto() as the edit reports it.
    for (int64_t gross = 1; gross < 2000; ++gross) {
        edit.setBrutto(gross);
        EXPECT_EQ(edit.netto() + edit.mwstBetrag(), edit.brutto());
        EXPECT_EQ(edit.netto(), netFromGross(gross, 700));
    }
}

TEST_F(AfaTest, SavingAnUnchangedEntryWritesAndQueuesNothing)
{
    const int i = addAfa(QStringLiteral("Drucker"), day(2025, 9, 1), 3, 60000);
    Dict live = afa().dict(i);
    // Without the mark, a save that wrote anything would show, since it would set the mark again.
    live.remove(KEY("Changed"));
    const Value stamp = live.value(KEY("ChangeTime"));
    changeFlags().clearAll();
    // A copy of the whole record, compared byte by byte below, so that a change in any field is
    // noticed.
    const AfaRecord before = *afa().record(i);

    AfaEdit edit(books());
    ASSERT_TRUE(edit.open(i, false));
    AfaEdit::Fields f;
    // The fields repeat what addAfa() stored, down to the euro flag set by default; one difference
    // would count as a change.
    f.name = QStringLiteral("Drucker");
    f.geldName = QStringLiteral("Drucker");
    f.gegenName = QStringLiteral("AfA Drucker");
    f.kaufdatum = before.kaufdatum;
    f.jahre = 3;
    f.euro = true;
    EXPECT_EQ(edit.take(f), QString());
    EXPECT_FALSE(edit.changed());
    EXPECT_FALSE(edit.store());
    edit.close();
    EXPECT_FALSE(dicBool(afa().dict(i), KEY("Changed")));
    EXPECT_EQ(afa().dict(i).value(KEY("ChangeTime")), stamp);
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Afa")));
    EXPECT_EQ(std::memcmp(afa().record(i), &before, sizeof before), 0);

    // A deleted entry saved is restored, even unchanged.
    afa().removeAfaRecord(i, true);
    // The first removal leaves the entry in place, so index i still fits. The fields are the same
    // as before, and it is the deleted mark alone that makes store() write.
    edit.open(i, false);
    EXPECT_EQ(edit.take(f), QString());
    EXPECT_TRUE(edit.store());
    EXPECT_FALSE(afa().record(i)->bit & recordDeleted);
    EXPECT_FALSE(afa().dict(i).contains(KEY("Deleted")));
    edit.close();

    // Cancel of a new entry removes it for good; of an existing one leaves it.
    const int n = afa().newAfaRecord(nullptr, nullptr, true);
    edit.open(n, true);
    // The true passed to open() marks the entry as new, and cancel() then takes it out entirely
    // instead of marking it deleted.
    edit.cancel();
    EXPECT_EQ(afa().count(), 1);
    edit.open(0, false);
    edit.cancel();
    EXPECT_EQ(afa().count(), 1);
    // Cancel leaves an existing entry in the list but still clears its open mark.
    EXPECT_FALSE(afa().dict(0).contains(KEY("OpenDialog")));
}
