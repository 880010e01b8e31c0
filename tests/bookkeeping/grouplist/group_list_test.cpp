/*
 * Checks the group list without its window: the texts and colours it shows, and what its commands
 * and its dialog do to the group table. The fixture's five accounts and three bookings give sums
 * that can be worked by hand, for a period held in two preferences. Display checks go through
 * groupDisplay and GroupCells, commands through free functions that take books(), and the dialog
 * through GroupEdit with open, then store and close, or cancel. An index names a group only while
 * the table keeps its order, so results are compared by Link where groups move.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/grouplist/GroupCommands.h"
#include "bookkeeping/grouplist/GroupEdit.h"
#include "bookkeeping/grouplist/GroupList.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "framework/list/ListState.h"

#include <gtest/gtest.h>

namespace {
// Worked by hand: the money group "Geld" (Link 1, nr 10) holds Bank (Link 1,
// opening 1,000.00) and Kasse (Link 2, opening -50.00); the contra group
// "Betrieb" (Link 2, nr 40) holds Erlöse (11, income), Bücher (13, income) and
// Material (12, expense). In March: 119.00 income at 19 %, 10.70 at 7 %; in
// April: 238.00 expense at 19 %.
class GroupListTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        tavo.mwst[0] = 1900;
        tavo.mwst[1] = 700;
        // The remaining slots are zeroed, so that 19 % and 7 % are the rates the VAT table can
        // assign amounts to.
        for (int k = 2; k < 7; ++k) tavo.mwst[k] = 0;
        geld = addGruppe(1, 1, 10);
        betrieb = addGruppe(2, 0, 40);
        setName(geld, "Geld");
        setName(betrieb, "Betrieb");
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank", 1200);
        addKonto(2, kontoGeldkto | kontoAnfEuro, "Kasse", 1000);
        addKonto(11, kontoEinnahme, "Erlöse", 8400);
        addKonto(13, kontoEinnahme, "Bücher", 8300);
        addKonto(12, 0, "Material", 3400);
        setAnfang(1, 100000);
        setAnfang(2, -5000);
        addBuchung(day(2025, 3, 3), 11900, 1, 11, 1900);
        addBuchung(day(2025, 3, 5), 1070, 1, 13, 700);
        addBuchung(day(2025, 4, 10), 23800, 1, 12, 1900);
        // From here on a change flag comes from the test's own step and not from building the
        // chart.
        changeFlags().clearAll();
    }
    void setName(int group, const char* name)
    {
        Dict d = gruppen().dict(group);
        dicSetString(d, KEY("Name"), QString::fromUtf8(name));
    }
    // Puts an opening balance in cents into the account's dictionary and then marks the account as
    // changed. The cells test changes a balance this way midway and expects the next calculation
    // to show it.
    void setAnfang(int32_t link, int64_t cents)
    {
        const int k = konten().findKontoByLink(link, true);
        Dict d = konten().dict(k);
        dicSetMoney(d, KEY("Anfang"), cents);
        konten().markKontoChanged(k);
    }
    // Stores the bounds and computes nothing. A test has to ask totals() again afterwards to get
    // figures for the new period.
    void period(uint16_t from, uint16_t to)
    {
        prefSetLong(KEY("TimeStart"), from);
        prefSetLong(KEY("TimeEnd"), to);
    }
    // Returns Links in the order of the rows: disp() gives the table index for a row, and the
    // record there gives the Link.
    std::vector<int32_t> shownLinks(bool showInactive, bool changedOnly)
    {
        ListState state(gruppen());
        groupDisplay(state, books(), showInactive, changedOnly);
        std::vector<int32_t> links;
        for (int row = 0; row < state.disp().size(); ++row) links.push_back(gruppen().record(state.disp().indexAt(row))->p_link);
        return links;
    }
    // The order of the table itself, deleted groups included, where shownLinks follows the
    // filtered display.
    std::vector<int32_t> tableLinks()
    {
        std::vector<int32_t> links;
        for (int i = 0; i < gruppen().count(); ++i) links.push_back(gruppen().record(i)->p_link);
        return links;
    }
    QString cell(int group, const char* column)
    {
        ListColumn c = ListColumn::make(QString::fromUtf8(column), QString());
        GroupCells cells(books());
        // The slot has to be found from the column's name first, since make was given nothing but
        // texts.
        c.slot = cells.columnSlot(c.ident);
        return cells.text(c, gruppen().dict(group), 0);
    }
    QColor cellColor(int group, const char* column)
    {
        ListColumn c = ListColumn::make(QString::fromUtf8(column), QString());
        GroupCells cells(books());
        c.slot = cells.columnSlot(c.ident);
        return cells.textColor(c, gruppen().dict(group));
    }

    int geld = -1, betrieb = -1;
};
} // namespace

TEST_F(GroupListTest, TheTotalsTextsAreTheTotalsOfThePeriod)
{
    // For the whole year income is 119.00 + 10.70 = 129.70 with 19.70 VAT, and expenses are 238.00
    // with 38.00 VAT. Bank ends at 1,000.00 + 129.70 - 238.00 = 891.70. Kasse at -50.00 counts as
    // a liability of 50.00, which leaves 841.70. March ends before the expense, so Bank stands at
    // 1,129.70 there.
    struct Case {
        uint16_t from, to;
        const char *einnahmen, *ausgaben, *gewinn, *mwstEin, *mwstAus, *umst, *aktiva, *passiva, *vermoegen;
        bool gewinnRed, umstRed;
    } cases[] = {
        // The whole year: more spent than earned.
        {day(2025, 1, 1), day(2025, 12, 31), "129,70", "238,00", "-108,30", "19,70", "38,00", "-18,30", "891,70",
         "50,00", "841,70", true, true},
        // March: income only.
        {day(2025, 3, 1), day(2025, 3, 31), "129,70", "0,00", "129,70", "19,70", "0,00", "19,70", "1.129,70", "50,00",
         "1.079,70", false, false},
        // April alone: an expense-only period shows its loss red; the balances run up to its end.
        {day(2025, 4, 1), day(2025, 4, 30), "0,00", "238,00", "-238,00", "0,00", "38,00", "-38,00", "891,70", "50,00",
         "841,70", true, true},
    };
    for (const Case& c : cases) {
        period(c.from, c.to);
        const ProfitTotals& t = books().totals().profit();
        const GroupTotalsTexts texts = groupTotalsTexts(t);
        EXPECT_EQ(texts.einnahmen, c.einnahmen);
        EXPECT_EQ(texts.ausgaben, c.ausgaben);
        EXPECT_EQ(texts.gewinn, c.gewinn);
        EXPECT_EQ(texts.mwstEin, c.mwstEin);
        EXPECT_EQ(texts.mwstAus, c.mwstAus);
        EXPECT_EQ(texts.umst, c.umst);
        EXPECT_EQ(texts.aktiva, c.aktiva);
        EXPECT_EQ(texts.passiva, c.passiva);
        EXPECT_EQ(texts.vermoegen, c.vermoegen);
        EXPECT_EQ(texts.gewinnRed, c.gewinnRed) << c.gewinn;
        EXPECT_EQ(texts.umstRed, c.umstRed) << c.umst;
        // The same figures the statements and placeholders read.
        EXPECT_EQ(texts.einnahmen, amountText(t.einnahmen, QString(), true));
        EXPECT_EQ(texts.ausgaben, amountText(t.ausgaben, QString(), true));
        EXPECT_EQ(texts.mwstAus, amountText(t.vorsteuer, QString(), true));
        EXPECT_EQ(texts.aktiva, amountText(t.aktiva, QString(), true));
        EXPECT_EQ(texts.passiva, amountText(t.passiva, QString(), true));
    }
}

TEST_F(GroupListTest, TheVatTableShowsTheSlotsOfThePeriod)
{
    period(day(2025, 3, 1), day(2025, 3, 31));
    const ProfitTotals& t = books().totals().profit();
    // A slot without bookings leaves its amounts empty instead of showing 0,00, but still shows
    // its rate.
    const struct {
        int row;
        const char *satz, *netto, *mwst;
    } rows[] = {{0, "19%", "100,00", "19,00"}, {1, "7%", "10,00", "0,70"}, {2, "0%", "", ""}, {6, "0%", "", ""}};
    for (const auto& r : rows) {
        EXPECT_EQ(vatTableCell(t, r.row, QStringLiteral("Satz")), r.satz);
        EXPECT_EQ(vatTableCell(t, r.row, QStringLiteral("Netto")), r.netto);
        EXPECT_EQ(vatTableCell(t, r.row, QStringLiteral("Mwst")), r.mwst);
    }
    // "Brutto" is no column of this table, which the cell answers with a fixed text.
    EXPECT_EQ(vatTableCell(t, 0, QStringLiteral("Brutto")), "Not found");
    // The rate is in hundredths of a percent: 1050 shows as 10,5%, while 1900 shows as 19% without
    // decimals.
    tavo.mwst[2] = 1050;
    EXPECT_EQ(vatTableCell(books().totals().profit(), 2, QStringLiteral("Satz")), "10,5%");
}

TEST_F(GroupListTest, IncomeAtARateNoSlotHasIsOwedVatAllTheSame)
{
    period(day(2025, 3, 1), day(2025, 3, 31));
    // 116.00 gross at 16 % is 100.00 net and 16.00 VAT. No slot holds 1600, yet the gross has to
    // enter the income and the VAT the amount owed.
    addBuchung(day(2025, 3, 20), 11600, 1, 11, 1600);
    // The message appears while profit() works out the totals, so it has to be expected before
    // that call.
    prompts.expectMessage();  // the rate is missing from the table
    const ProfitTotals& t = books().totals().profit();
    EXPECT_TRUE(prompts.done());
    const GroupTotalsTexts texts = groupTotalsTexts(t);
    EXPECT_EQ(texts.einnahmen, "245,70");
    EXPECT_EQ(texts.mwstEin, "35,70");  // 19.00 + 0.70 + 16.00
    EXPECT_EQ(outputVat(t), 3570);
}

TEST_F(GroupListTest, TheCellsShowTheGroupsSums)
{
    period(day(2025, 1, 1), day(2025, 12, 31));
    // The cells read sums that were worked out beforehand, so the calculation has to come first.
    books().totals().calcKontoSummen(true);
    gruppen().record(geld)->listPosition = 1;
    EXPECT_EQ(cell(geld, "Pos"), "1");
    EXPECT_EQ(cell(geld, "Name"), "Geld");
    EXPECT_EQ(cell(geld, "Typ"), "G");
    EXPECT_EQ(cell(betrieb, "Typ"), " ");
    EXPECT_EQ(cell(geld, "Gruppe"), "10");
    EXPECT_EQ(cell(geld, "Summe"), "841,70");
    EXPECT_EQ(cell(geld, "Aktiva"), "891,70");
    EXPECT_EQ(cell(geld, "Passiva"), "50,00");
    EXPECT_EQ(cell(geld, "Soll"), "");  // a money group has no period sums
    // The sums of a contra group are net: 238.00 at 19 % gives 200.00 here, and 100.00 + 10.00
    // gives the 110.00 below.
    EXPECT_EQ(cell(betrieb, "Soll"), "200,00");
    EXPECT_EQ(cell(betrieb, "Haben"), "110,00");
    EXPECT_EQ(cell(betrieb, "Summe"), "");
    EXPECT_EQ(cell(betrieb, "Soll Priv"), "");
    EXPECT_EQ(cell(betrieb, "Haben Priv"), "");
    // Liabilities and expenses red, a negative balance red.
    EXPECT_EQ(cellColor(geld, "Passiva"), QColor(Qt::red));
    EXPECT_EQ(cellColor(betrieb, "Soll"), QColor(Qt::red));
    // An invalid colour means that the cell has none of its own and keeps the list's normal one.
    EXPECT_FALSE(cellColor(geld, "Summe").isValid());
    EXPECT_FALSE(cellColor(betrieb, "Haben").isValid());
    setAnfang(1, -200000);
    books().totals().calcKontoSummen(false);
    // Bank is now at -2,000.00 + 129.70 - 238.00 = -2,108.30, and the -50.00 of Kasse brings the
    // group to -2,158.30.
    EXPECT_EQ(cell(geld, "Summe"), "-2.158,30");
    EXPECT_EQ(cellColor(geld, "Summe"), QColor(Qt::red));
    g.debug = 1;
    Dict d = gruppen().dict(geld);
    dicSetLong(d, KEY("OpenDialog"), 1);
    // In debug mode the position is followed by the value of "OpenDialog" and the index of the
    // group's dictionary.
    EXPECT_EQ(cell(geld, "Pos"), QStringLiteral("1:1:%1").arg(gruppen().record(geld)->pDicIdx));
    g.debug = 0;
}

TEST_F(GroupListTest, TheInfoLineSumsTheMarkedGroups)
{
    period(day(2025, 1, 1), day(2025, 12, 31));
    books().totals().calcKontoSummen(true);
    prefSetObject(KEY("SymbolEuro"), Value(QStringLiteral("EUR")));
    // Balances plus expenses minus income: 841.70 + 200.00 - 110.00.
    EXPECT_EQ(groupInfoLine(books(), {geld, betrieb}, 2, 2),
              QStringLiteral("Summe: %1 931,70   Markiert: 2    Angezeigt: 2    Alle: 2").arg(currencySymbol(tavo.euro)));
    gruppen().deleteProfitEntry(betrieb, true);
    // The same two groups are passed in, but the deleted one no longer counts, neither in the sum
    // nor under "Markiert". The figures for "Angezeigt" and "Alle" are printed as the caller gives
    // them.
    EXPECT_TRUE(groupInfoLine(books(), {geld, betrieb}, 1, 1).endsWith("841,70   Markiert: 1    Angezeigt: 1    Alle: 1"));
    EXPECT_TRUE(groupWindowTitle(true).startsWith("* "));
    EXPECT_TRUE(groupWindowTitle(false).contains(" / Kontengruppen / Steuer- & Gewinnberechnung ("));
}

TEST_F(GroupListTest, TheListShowsTheLiveGroupsAndInactiveOnesOnlyWhenAsked)
{
    const int third = addGruppe(3, 0, 50);
    const int fourth = addGruppe(4, 0, 60);
    Dict d = gruppen().dict(third);
    dicSetBool(d, KEY("Inaktiv"), true);
    gruppen().deleteProfitEntry(fourth, true);
    EXPECT_EQ(shownLinks(false, false), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(shownLinks(true, false), (std::vector<int32_t>{1, 2, 3}));
    // The changed view: only the groups not deleted that carry "Changed".
    for (int i = 0; i < gruppen().count(); ++i) gruppen().dict(i).remove(KEY("Changed"));
    gruppen().markProfitChanged(third);
    // Group 3 is inactive and inactive groups were not asked for, yet the changed view lists it.
    EXPECT_EQ(shownLinks(false, true), (std::vector<int32_t>{3}));
}

TEST_F(GroupListTest, HeaderSortKeepsItsDirectionAndPositionIsAlwaysAscending)
{
    addGruppe(3, 0, 5);
    // The positions run 3, 2, 1 against the table order, so a sort by position cannot be mistaken
    // for an untouched table.
    for (int i = 0; i < gruppen().count(); ++i) gruppen().record(i)->listPosition = int16_t(3 - i);
    // A name that is no sort column is turned down with false.
    EXPECT_FALSE(sortGroups(books(), QStringLiteral("Link"), true));
    ASSERT_TRUE(sortGroups(books(), QStringLiteral("Gruppe"), false));
    // The group numbers are 10, 40 and 5, so descending order gives the Links 2, 1, 3.
    EXPECT_EQ(tableLinks(), (std::vector<int32_t>{2, 1, 3}));
    Dict root = books().root();
    EXPECT_FALSE(dicBool(dicDict(root, KEY("ProfitBaseDic")), KEY("SortReverse")));
    ASSERT_TRUE(sortGroups(books(), QStringLiteral("Gruppe"), true));
    EXPECT_EQ(tableLinks(), (std::vector<int32_t>{3, 1, 2}));
    // "SortReverse" holds the direction as it was passed: true after an ascending sort and false
    // after a descending one.
    EXPECT_TRUE(dicBool(dicDict(root, KEY("ProfitBaseDic")), KEY("SortReverse")));
    ASSERT_TRUE(sortGroups(books(), QStringLiteral("Name"), false));
    EXPECT_EQ(groupSortColumn(gruppen().table()->sortCode), "Name");
    // Descending asked, and yet by position ascending.
    ASSERT_TRUE(sortGroups(books(), QStringLiteral("Pos"), false));
    EXPECT_EQ(tableLinks(), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(gruppen().table()->sortDirection, 1);
    // Goes from column name to sort code and back, so two columns sharing a code would be noticed.
    for (const char* column : {"Typ", "ChangeTime", "Gruppe", "Summe", "Name", "Aktiva", "Passiva", "Soll", "Haben",
                               "Soll Priv", "Haben Priv", "Remark", "Pos"})
        EXPECT_EQ(groupSortColumn(groupSortCode(QString::fromLatin1(column))), column);
}

// The fixture's groups are taken out first. With false as its second argument deleteProfitEntry
// removes the record at once, so index 0 is the next group in the second turn; with true, as in
// other tests, the record stays in the table marked as deleted.
TEST_F(GroupListTest, DraggedGroupsGoBeforeTheTargetInTheirOrder)
{
    // A B C D E, sorted by position.
    for (int i = 0; i < 2; ++i) gruppen().deleteProfitEntry(0, false);
    for (int link : {1, 2, 3, 4, 5}) addGruppe(link, 0, link);
    gruppen().sortProfit(12);
    // The dragged groups are taken out and put back in front of the target: without 1 and 5 the
    // rest is 2 3 4, and before 3 that gives 2 1 5 3 4. A target of 0 stands for the end.
    struct Case {
        std::vector<Link> dragged;
        Link before;
        std::vector<int32_t> order;
    } cases[] = {
        {{1, 2}, 5, {3, 4, 1, 2, 5}},
        {{4, 5}, 2, {1, 4, 5, 2, 3}},
        {{1, 5}, 3, {2, 1, 5, 3, 4}},  // from both sides of the target
        {{5, 1}, 3, {2, 5, 1, 3, 4}},  // in the order they were dragged
        {{2}, 0, {1, 3, 4, 5, 2}},     // to the end
        {{2, 3}, 3, {1, 2, 3, 4, 5}},  // onto itself: nothing moves
    };
    for (const Case& c : cases) {
        for (int32_t link = 1; link <= 5; ++link) {
            // Back to A B C D E.
            const int from = gruppen().indexOfLink(Link(link));
            // Places are filled from the front. Once Link 1 is at index 0, moving Link 2 to index
            // 1 leaves it there, and so on, whatever order the last case left.
            gruppen().moveProfitEntry(from, link - 1);
        }
        ASSERT_EQ(tableLinks(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
        // The result is true even when nothing moves, as in the last case; false is for an order
        // that cannot be rearranged.
        EXPECT_TRUE(reorderGroups(books(), c.dragged, c.before));
        EXPECT_EQ(tableLinks(), c.order);
        // The positions are numbered anew from 1, so that a later sort by position gives the same
        // order.
        for (int i = 0; i < gruppen().count(); ++i) EXPECT_EQ(gruppen().record(i)->listPosition, i + 1);
    }
    // Only the user's order can be rearranged.
    gruppen().sortProfit(2);
    prompts.expectMessage();
    EXPECT_FALSE(reorderGroups(books(), {1}, 3));
    EXPECT_TRUE(prompts.shown.back().text.endsWith("Zum Umordnen muß nach Position sortiert sein"));
}

TEST_F(GroupListTest, AGroupThatHoldsAccountsIsNotDeleted)
{
    const int empty = addGruppe(3, 0, 50);
    const int one = addGruppe(4, 0, 60);
    setName(one, "Privat");
    const int k = addKonto(14, 0, "Spenden");
    // An account names its group by Link and not by index: 4 is the Link of "Privat".
    konten().record(k)->gruppeLink = 4;
    const int gone = addKonto(15, 0, "Alt");
    konten().record(gone)->gruppeLink = 4;
    konten().deleteKontoEntry(gone, true);  // a deleted account does not count
    EXPECT_EQ(accountsInGroup(books(), betrieb), 3);
    EXPECT_EQ(accountsInGroup(books(), one), 1);
    // Two groups will be refused, and both messages have to be expected before the call that shows
    // them.
    prompts.expectMessage();
    prompts.expectMessage();
    // The result is the number of groups deleted. A refused group does not stop the others.
    EXPECT_EQ(deleteGroups(books(), {one, empty, betrieb}), 1);
    ASSERT_TRUE(prompts.done());
    // In table order, each with its count.
    EXPECT_EQ(prompts.shown[0].text, "Kontogruppe \"Betrieb\"\nkann nicht gelöscht werden, weil sie noch 3 Konten enthält.");
    EXPECT_EQ(prompts.shown[1].text, "Kontogruppe \"Privat\"\nkann nicht gelöscht werden, weil sie noch 1 Konto enthält.");
    EXPECT_TRUE(gruppen().isDeleted(empty));
    EXPECT_TRUE(dicBool(gruppen().dict(empty), KEY("Deleted")));
    EXPECT_TRUE(dicBool(gruppen().dict(empty), KEY("Changed")));  // the deletion travels
    EXPECT_FALSE(gruppen().isDeleted(one));
    EXPECT_FALSE(gruppen().isDeleted(betrieb));
}

TEST_F(GroupListTest, ColourInactiveAndChangedMarksAreSentOn)
{
    for (int i = 0; i < gruppen().count(); ++i) gruppen().dict(i).remove(KEY("Changed"));
    setGroupsColor(books(), {geld}, QColor(255, 0, 0));
    EXPECT_TRUE(gruppen().dict(geld).contains(KEY("Color")));
    EXPECT_TRUE(dicBool(gruppen().dict(geld), KEY("Changed")));
    // An invalid colour takes the key out instead of storing a colour, so the group goes back to
    // having none.
    setGroupsColor(books(), {geld}, QColor());
    EXPECT_FALSE(gruppen().dict(geld).contains(KEY("Color")));
    setGroupsInaktiv(books(), {betrieb});
    EXPECT_TRUE(dicBool(gruppen().dict(betrieb), KEY("Inaktiv")));
    EXPECT_TRUE(dicBool(gruppen().dict(betrieb), KEY("Changed")));
    EXPECT_EQ(shownLinks(false, false), (std::vector<int32_t>{1}));
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Profit")));
}

TEST_F(GroupListTest, TheMarkedGroupsAccountsBecomeTheMarkedAccounts)
{
    for (int k = 0; k < konten().count(); ++k) konten().setMarked(k, false);
    EXPECT_EQ(markAccountsOfMarkedGroup(books()), -1);  // none marked
    // Bank belongs to the other group and is marked beforehand, to show that earlier marks are
    // dropped.
    konten().setMarked(konten().findKontoByLink(1, true), true);
    gruppen().setMarked(betrieb, true);
    const int gone = addKonto(16, 0, "Alt");
    konten().deleteKontoEntry(gone, true);
    // The deleted account is put into the marked group, so that it is its deletion that keeps it
    // out of the result.
    konten().record(gone)->gruppeLink = 2;
    EXPECT_EQ(markAccountsOfMarkedGroup(books()), betrieb);
    std::vector<int32_t> marked;
    for (int k = 0; k < konten().count(); ++k)
        if (konten().isMarked(k)) marked.push_back(konten().record(k)->ktoLink);
    // In table order, which is the order the accounts were added in.
    EXPECT_EQ(marked, (std::vector<int32_t>{11, 13, 12}));
    // The first marked group in table order that is not deleted.
    gruppen().setMarked(geld, true);
    EXPECT_EQ(markAccountsOfMarkedGroup(books()), geld);
    gruppen().deleteProfitEntry(geld, true);
    // Marked again after the deletion, so that the group is passed over for being deleted and not
    // for lacking a mark.
    gruppen().setMarked(geld, true);
    EXPECT_EQ(markAccountsOfMarkedGroup(books()), betrieb);
}

TEST_F(GroupListTest, TheDialogsCopyChecksItsNumberAndStoresOnlyAChange)
{
    GroupEdit edit(books());
    ASSERT_TRUE(edit.open(betrieb, false));
    EXPECT_TRUE(dicBool(gruppen().dict(betrieb), KEY("OpenDialog")));
    // The working copy is free of the key that marks the table's dictionary, so a store cannot
    // bring it back in.
    EXPECT_FALSE(edit.dic().contains(KEY("OpenDialog")));
    // 10 belongs to "Geld" and is taken. 40 is the number of the opened group itself and must not
    // count as a duplicate, and 41 is free.
    const struct {
        int32_t nr;
        GroupEdit::Check check;
    } numbers[] = {{0, GroupEdit::Check::NumberMissing}, {10, GroupEdit::Check::NumberExists},
                   {40, GroupEdit::Check::Ok}, {41, GroupEdit::Check::Ok}};
    for (const auto& n : numbers) {
        edit.setNummer(n.nr);
        EXPECT_EQ(edit.check(), n.check) << n.nr;
    }
    EXPECT_EQ(GroupEdit::checkMessage(GroupEdit::Check::NumberMissing), "||Kontengruppennummer fehlt");
    EXPECT_EQ(GroupEdit::checkMessage(GroupEdit::Check::NumberExists), "||Kontengruppennummer existiert schon");
    // A deleted group's number is free again.
    gruppen().deleteProfitEntry(geld, true);
    edit.setNummer(10);
    EXPECT_EQ(edit.check(), GroupEdit::Check::Ok);

    edit.setNummer(40);
    // The number went through four other values and is back at 40. Whether there is a change is
    // decided by comparing contents, not by whether a setter was called.
    EXPECT_FALSE(edit.changed());
    for (int i = 0; i < gruppen().count(); ++i) gruppen().dict(i).remove(KEY("Changed"));
    EXPECT_FALSE(edit.store());
    EXPECT_FALSE(dicBool(gruppen().dict(betrieb), KEY("Changed")));
    // Name and remark as typed, line breaks kept.
    edit.setName(QStringLiteral("Betrieb 2025"));
    edit.setBemerk(QStringLiteral("erste Zeile\nzweite Zeile"));
    edit.setGeld(true);
    edit.setNummer(45);
    EXPECT_TRUE(edit.store());
    edit.close();
    // Looked up by Link, as the index from before the store may no longer fit.
    const int now = gruppen().indexOfLink(2);
    EXPECT_EQ(dicString(gruppen().dict(now), KEY("Name")), "Betrieb 2025");
    EXPECT_EQ(dicString(gruppen().dict(now), KEY("Bemerk")), "erste Zeile\nzweite Zeile");
    EXPECT_EQ(gruppen().record(now)->nr, 45);
    EXPECT_EQ(gruppen().record(now)->geld, 1);
    EXPECT_TRUE(dicBool(gruppen().dict(now), KEY("Changed")));
    EXPECT_FALSE(gruppen().dict(now).contains(KEY("OpenDialog")));
}

TEST_F(GroupListTest, ADeletedGroupComesBackOnlyWithAChange)
{
    gruppen().deleteProfitEntry(betrieb, true);
    GroupEdit edit(books());
    ASSERT_TRUE(edit.open(betrieb, false));
    // Unlike a deleted booking, a deleted group is not restored by OK alone: with nothing edited,
    // store returns false and the deletion stands.
    EXPECT_FALSE(edit.store());
    edit.close();
    EXPECT_TRUE(gruppen().isDeleted(betrieb));
    EXPECT_TRUE(dicBool(gruppen().dict(betrieb), KEY("Deleted")));

    ASSERT_TRUE(edit.open(betrieb, false));
    // A change to one key is enough to bring the group back.
    edit.setIgnore(true);
    EXPECT_TRUE(edit.store());
    edit.close();
    const int now = gruppen().indexOfLink(2);
    EXPECT_FALSE(gruppen().isDeleted(now));
    EXPECT_FALSE(gruppen().dict(now).contains(KEY("Deleted")));
    EXPECT_TRUE(dicBool(gruppen().dict(now), KEY("Ignore")));
    EXPECT_EQ(gruppen().liveCount(), 2);
}

TEST_F(GroupListTest, ANewGroupLeftWithCancelLeavesNothingBehind)
{
    const int before = gruppen().count();
    // newGroup puts the record into the table at once, with a Link of its own, and returns its
    // index. Cancelling the dialog therefore has something to take away.
    const int at = newGroup(books());
    ASSERT_GE(at, 0);
    EXPECT_NE(gruppen().record(at)->p_link, 0);
    GroupEdit edit(books());
    // The second argument marks the group as new, and that decides between removal on cancel and
    // leaving it as it was.
    ASSERT_TRUE(edit.open(at, true));
    edit.setName(QStringLiteral("Neu"));
    edit.cancel();
    EXPECT_FALSE(edit.isOpen());
    EXPECT_EQ(gruppen().count(), before);
    // The dictionary has to go with the record, so both counts are compared with the one from
    // before.
    EXPECT_EQ(int(gruppen().dicts().size()), before);
    // An existing group keeps what it had.
    ASSERT_TRUE(edit.open(geld, false));
    edit.setName(QStringLiteral("Anders"));
    edit.cancel();
    EXPECT_EQ(dicString(gruppen().dict(geld), KEY("Name")), "Geld");
    EXPECT_FALSE(gruppen().dict(geld).contains(KEY("OpenDialog")));
}
