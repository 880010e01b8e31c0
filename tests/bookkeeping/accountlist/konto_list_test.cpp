/*
 * Checks the account list of the bookkeeping without a real window: which accounts a filter shows,
 * what the cells and the info line say, and what the commands and the edit dialog write. ListState
 * holds the shown rows, KontoList fills them in calcDisp() and KontoCells turns them into text, so
 * a test calls shown() before it reads a cell. The calls name an account either by its fixed Link
 * or by its index in the store; at() leads from the Link to the index, which changes when accounts
 * are moved or sorted.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/accountlist/KontoCells.h"
#include "bookkeeping/accountlist/KontoCommands.h"
#include "bookkeeping/accountlist/KontoEdit.h"
#include "bookkeeping/accountlist/KontoFilters.h"
#include "bookkeeping/accountlist/KontoList.h"
#include "bookkeeping/accountlist/YearlyTable.h"
#include "core/shell/ModuleWindows.h"
#include "core/units/Currency.h"
#include "framework/list/ListState.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Bank (1, 1200) and Kasse (2, 1000) are money accounts, Erlöse (11, 8400)
// an income account, Miete (12, 4100) an expense account with a private
// share of 25 %, MwstSolo (31) the pure input-VAT account.
class KontoListTest : public BooksFixture {
protected:
    // The base class first builds the module with its empty stores. The three list objects come
    // last, in the order in which each refers to the one before.
    void SetUp() override
    {
        BooksFixture::SetUp();
        // Rates and shares are in hundredths of a percent: 1900 is 19 %, and the 2500 below is a
        // private share of 25 %.
        tavo.mwst[0] = 1900;
        tavo.mwst[1] = 700;
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        addGruppe(3, 0, 45);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank", 1200);
        addKonto(2, kontoGeldkto | kontoAnfEuro, "Kasse", 1000);
        addKonto(11, kontoEinnahme, "Erlöse", 8400);
        addKonto(12, 0, "Miete", 4100);
        addKonto(31, 0, "Mehrwertsteuer Solo", 4021);
        konten().record(at(12))->priv_proz = 2500;
        Dict vat = konten().dict(at(31));
        dicSetBool(vat, KEY("VorsteuerKonto"), true);
        Dict kasse = konten().dict(at(2));
        dicSetString(kasse, KEY("Abk"), QStringLiteral("Bar"));
        state = std::make_unique<ListState>(konten());
        list = std::make_unique<KontoList>(books(), *state);
        cells = std::make_unique<KontoCells>(*list);
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp: cells refers to list, list to state, and state to the
        // account store, which goes with the module in the base class.
        cells.reset();
        list.reset();
        state.reset();
        setModuleWindows(nullptr);
        BooksFixture::TearDown();
    }
    // Looks the index up anew each time, because moves and sorting shift it. Deleted accounts are
    // found as well, which the delete and restore checks rely on.
    int at(int32_t link) { return konten().findKontoByLink(Link(uint32_t(link)), true); }
    // Returns the Links in row order and leaves filter, search and rows in place for rowOf() and
    // cell(); some tests call it just for that. Without a second argument an earlier search is
    // cleared.
    std::vector<int64_t> shown(int64_t filter, const QString& search = QString())
    {
        list->setFilter(filter);
        state->setSearchString(search);
        list->calcDisp();
        std::vector<int64_t> links;
        for (int row = 0; row < state->disp().size(); ++row) links.push_back(konten().linkAt(state->disp().indexAt(row)));
        return links;
    }
    int rowOf(int32_t link)
    {
        for (int row = 0; row < state->disp().size(); ++row)
            if (konten().linkAt(state->disp().indexAt(row)) == Link(uint32_t(link))) return row;
        return -1;
    }
    // The account has to be among the rows of the last shown(); otherwise rowOf() passes -1 as the
    // row.
    QString cell(KontoColumn c, int32_t link) { return cells->cellText(c, rowOf(link)); }
    void mark(std::initializer_list<int32_t> links)
    {
        konten().clearMarks();
        for (int32_t l : links) konten().setMarked(at(l), true);
    }
    void clearChanged()
    {
        for (int i = 0; i < konten().count(); ++i) konten().dict(i).remove(KEY("Changed"));
    }

    std::unique_ptr<ListState> state;
    std::unique_ptr<KontoList> list;
    std::unique_ptr<KontoCells> cells;
};

// The accounts window on screen, nothing else.
class AccountsShown : public ModuleWindows {
public:
    bool exists(const QString& name) const override { return name == QLatin1String("Konten"); }
    bool isVisible(const QString& name) const override { return exists(name); }
    QRect frame(const QString&) const override { return {}; }
    void open(const QString&) override {}
    void showInfoline(const QString&) override {}
};
} // namespace

TEST_F(KontoListTest, EachFilterAndTheSearchShowTheirAccounts)
{
    clearChanged();
    Dict kasse = konten().dict(at(2));
    dicSetBool(kasse, KEY("Inaktiv"), true);
    const int gone = addKonto(40, 0, "Alt", 4900);
    konten().deleteKontoEntry(gone, true);
    Dict erloese = konten().dict(at(11));
    // Written straight into the dictionary. Account 11 is then the one the Changed filter finds,
    // since setting Inaktiv on account 2 in the same way does not flag it.
    dicSetBool(erloese, KEY("Changed"), true);

    EXPECT_EQ(shown(KontoFilter::Money), (std::vector<int64_t>{1}));  // the inactive one is left out
    // shown() leaves the kind of view in this global: 1 for money accounts, 0 for contra accounts.
    EXPECT_EQ(tavo.showGeldkonten, 1);
    prefSetBool(KEY("ShowKontoInaktive"), true);
    EXPECT_EQ(shown(KontoFilter::Money), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(shown(KontoFilter::Contra), (std::vector<int64_t>{11, 12, 31}));
    EXPECT_EQ(tavo.showGeldkonten, 0);
    EXPECT_EQ(shown(KontoFilter::Changed), (std::vector<int64_t>{11}));
    EXPECT_EQ(shown(KontoFilter::Deleted), (std::vector<int64_t>{40}));
    // The hidden ones only while hidden accounts are shown.
    konten().record(at(12))->b |= kontoHide;
    EXPECT_EQ(shown(KontoFilter::Contra), (std::vector<int64_t>{11, 31}));
    // Hidden and inactive are separate marks: a bit in the record with this switch, and a key in
    // the dictionary with the preference above.
    books().view().showHidden = true;
    EXPECT_EQ(shown(KontoFilter::Contra), (std::vector<int64_t>{11, 12, 31}));

    // Every word in the name or in the abbreviation, ignoring case.
    EXPECT_EQ(shown(KontoFilter::Money, QStringLiteral("BAR")), (std::vector<int64_t>{2}));
    EXPECT_EQ(shown(KontoFilter::Money, QStringLiteral("ka bar")), (std::vector<int64_t>{2}));
    // Both words must be found in the same account: Bank has no ka, and Kasse has no bank.
    EXPECT_EQ(shown(KontoFilter::Money, QStringLiteral("ka bank")), (std::vector<int64_t>{}));
    EXPECT_EQ(shown(KontoFilter::Contra, QStringLiteral("solo")), (std::vector<int64_t>{31}));
}

TEST_F(KontoListTest, TheViewKindDecidesTheColumnsAndNegativeAmountsAreRed)
{
    Dict bank = konten().dict(at(1));
    dicSetMoney(bank, KEY("Anfang"), 100000);
    addBuchung(day(2025, 3, 3), 11900, 1, 11, 1900);
    // The contra account decides the sign: income account 11 adds 119,00 to the bank, expense
    // account 12 takes 2.000,00 from it, so 1.000,00 becomes -881,00.
    addBuchung(day(2025, 3, 4), 200000, 1, 12, 1900);

    shown(KontoFilter::Money);
    EXPECT_EQ(cell(KontoColumn::Aktuell, 1), QStringLiteral("-881,00"));
    EXPECT_EQ(cell(KontoColumn::Anfang, 1), QStringLiteral("1.000,00"));
    EXPECT_EQ(cell(KontoColumn::Nr, 1), QStringLiteral("1200"));
    EXPECT_EQ(cell(KontoColumn::Gruppe, 1), QStringLiteral("10"));
    for (KontoColumn c : {KontoColumn::Gesamt, KontoColumn::Geschaeft, KontoColumn::Privat, KontoColumn::Mwst,
                          KontoColumn::Mwstbetrag, KontoColumn::Anteil})
        EXPECT_EQ(cell(c, 1), QString()) << int(c);
    ListColumn aktuell = ListColumn::make(QStringLiteral("Aktuell"), QStringLiteral("Aktuell"), true, 0);
    aktuell.slot = cells->columnSlot(aktuell.ident);
    EXPECT_EQ(cells->textColor(aktuell, konten().dict(at(1))), QColor(Qt::red));
    EXPECT_FALSE(cells->textColor(aktuell, konten().dict(at(2))).isValid());
    // The row count is one past the last row: the cell answers with stars instead of reading
    // beyond the list.
    EXPECT_EQ(cells->cellText(KontoColumn::Nr, state->disp().size()), QStringLiteral("***"));

    shown(KontoFilter::Contra);
    // 2.000,00 / 1,19 is 1.680,67, which leaves 319,33 of VAT. The private share is 25 % of the
    // net amount, 420,17, and the remaining 1.260,50 is business.
    EXPECT_EQ(cell(KontoColumn::Gesamt, 12), QStringLiteral("1.680,67"));  // net
    EXPECT_EQ(cell(KontoColumn::Geschaeft, 12), QStringLiteral("1.260,50"));
    EXPECT_EQ(cell(KontoColumn::Privat, 12), QStringLiteral("420,17"));
    EXPECT_EQ(cell(KontoColumn::Anteil, 12), QStringLiteral("25%"));
    EXPECT_EQ(cell(KontoColumn::Mwst, 12), QStringLiteral("19%"));
    EXPECT_EQ(cell(KontoColumn::Mwstbetrag, 12), QStringLiteral("319,33"));
    EXPECT_EQ(cell(KontoColumn::Einnahmetyp, 11), QStringLiteral("Einnahme"));
    EXPECT_EQ(cell(KontoColumn::Aktuell, 12), QString());
    EXPECT_EQ(cell(KontoColumn::Anfang, 12), QString());

    // Filters 2 to 4 are the contra view: a money account there follows the contra rules.
    Dict changed = konten().dict(at(1));
    dicSetBool(changed, KEY("Changed"), true);
    shown(KontoFilter::Changed);
    ASSERT_GE(rowOf(1), 0);
    EXPECT_EQ(cell(KontoColumn::Aktuell, 1), QString());
    EXPECT_EQ(cell(KontoColumn::Anfang, 1), QString());
    EXPECT_FALSE(cell(KontoColumn::Gesamt, 1).isEmpty());
}

TEST_F(KontoListTest, TheInfoLineSumsTheMarkedAccountsOfTheShownKind)
{
    addBuchung(day(2025, 3, 3), 11900, 1, 11, 1900);
    addBuchung(day(2025, 3, 4), 23800, 2, 12, 1900);
    const QString symbol = currencySymbol(1);

    shown(KontoFilter::Contra);
    mark({11, 12, 1});  // the money account does not count in the contra view
    // Net amounts: 11 has 119,00 / 1,19 = 100,00 and 12 has 238,00 / 1,19 = 200,00, of which 25 %,
    // or 50,00, is private. Business is 100,00 + 150,00. The marked ones are 11 and 12, account 31
    // is shown as well, and the last figure counts the whole store.
    EXPECT_EQ(list->infoText(2),
              QStringLiteral("Summe: %1 300,00 (Geschäft: 250,00 Privat: 50,00)   Markiert: 2    Angezeigt: 3    Alle: 5").arg(symbol));
    EXPECT_EQ(list->dispSum(), 30000);
    // The share refers to dispSum(): 100,00 of 300,00, shown with one decimal, while the
    // dictionary keeps the unrounded value.
    EXPECT_EQ(cell(KontoColumn::ProzAnteil, 11), QStringLiteral("33,3"));
    EXPECT_DOUBLE_EQ(dicDouble(konten().dict(at(12)), KEY("ProzAnteil")), 200.0 * 100 / 300);

    shown(KontoFilter::Money);
    mark({1, 2});
    // The money view sums gross amounts: +119,00 on account 1 and -238,00 on account 2.
    EXPECT_EQ(list->infoText(2), QStringLiteral("Summe: %1 -119,00   Markiert: 2    Angezeigt: 2    Alle: 5").arg(symbol));
    EXPECT_TRUE(list->titleText().contains(QStringLiteral("/ Konten (")));

    // Nothing to divide by: no share.
    Dict d = konten().dict(at(1));
    // An opening amount of 119,00 lifts account 1 to 238,00, which cancels the -238,00 of account
    // 2: the sum is 0 although both accounts have amounts.
    dicSetMoney(d, KEY("Anfang"), 23800 - 11900);
    konten().markKontoChanged(at(1));
    shown(KontoFilter::Money);
    EXPECT_EQ(list->dispSum(), 0);
    EXPECT_EQ(cell(KontoColumn::ProzAnteil, 1), QString());
}

TEST_F(KontoListTest, DeleteRefusesAccountsInUseAndNamesWhatUsesThem)
{
    const int bookedOnly = addKonto(20, 0, "Bücher", 4200);
    const int ruledOnly = addKonto(3, kontoGeldkto, "Sparkonto", 1300);
    const int both = addKonto(21, 0, "Porto", 4300);
    const int unused = addKonto(22, 0, "Frei", 4400);
    addBuchung(day(2025, 3, 3), 1000, 1, 20);
    addBuchung(day(2025, 3, 3), 1000, 1, 21);
    addBuchung(day(2025, 3, 4), 1000, 1, 21);
    const int deletedBooking = addBuchung(day(2025, 3, 5), 1000, 1, 22);
    journal().deleteBuchRecord(deletedBooking, true);  // a deleted booking does not hold it
    const int rule = addRegel(QStringLiteral("Sparen"), day(2025, 12, 31), 0, 5000);
    // addRegel() always books from 1 to 25, so the account under test is put into the record
    // afterwards.
    books().rules().record(rule)->geldLinkNew = 3;
    const int rule2 = addRegel(QStringLiteral("Porto"), day(2025, 12, 31), 0, 500);
    books().rules().record(rule2)->gegenLinkNew = 21;

    // Takes indexes, and the refusals come in the order of this list. Porto is held by two
    // bookings and a rule, but only its bookings are named.
    const KontoDeleteResult r = deleteKonten(books(), {bookedOnly, ruledOnly, both, unused, at(31)});
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(r.refusals,
              (QStringList{"Konto \"Bücher\"|kann nicht gelöscht werden, weil es noch 1 Buchungen enthält.",
                           "Konto \"Sparkonto\"|kann nicht gelöscht werden, weil es noch 1 regelmäßige Buchungen enthält.",
                           "Konto \"Porto\"|kann nicht gelöscht werden, weil es noch 2 Buchungen enthält.",
                           "Konto \"Mehrwertsteuer Solo\"|darf nicht gelöscht werden."}));
    EXPECT_TRUE(konten().isDeleted(at(22)));
    EXPECT_TRUE(dicBool(konten().dict(at(22)), KEY("Changed")));
    for (int32_t link : {20, 3, 21, 31}) EXPECT_FALSE(konten().isDeleted(at(link))) << link;
}

TEST_F(KontoListTest, TheDialogChecksTheNumberRestoresADeletedAccountAndCancelRemovesANewOne)
{
    KontoEdit edit(books());
    ASSERT_TRUE(edit.open(at(12), false));
    EXPECT_TRUE(dicBool(konten().dict(at(12)), KEY("OpenDialog")));
    KontoEdit::Fields f = edit.fields();
    f.nr = 0;
    EXPECT_EQ(edit.ok(f), KontoEdit::OkResult::NumberMissing);
    f.nr = 8400;  // Erlöse has it
    EXPECT_EQ(edit.ok(f), KontoEdit::OkResult::NumberExists);
    // A refused OK writes nothing: the record still has its old number.
    EXPECT_EQ(konten().record(at(12))->datev_nr, 4100);
    f.nr = 4100;
    // The account's own number is no duplicate, and with the fields as they were there is nothing
    // to store.
    EXPECT_EQ(edit.ok(f), KontoEdit::OkResult::Unchanged);
    f.name = QStringLiteral("Büro|miete\nneu");
    f.privProz = 5000;
    f.groupLink = 3;
    EXPECT_EQ(edit.ok(f), KontoEdit::OkResult::Stored);
    edit.close();
    // A line break in the name is stored as |, and a typed | stays as it is.
    EXPECT_EQ(dicString(konten().dict(at(12)), KEY("Name")), QStringLiteral("Büro|miete|neu"));
    EXPECT_EQ(konten().record(at(12))->priv_proz, 5000);
    EXPECT_EQ(konten().record(at(12))->gruppeLink, 3);
    EXPECT_FALSE(konten().dict(at(12)).contains(KEY("OpenDialog")));

    // A deleted account (filter 4) is restored by OK with a change.
    const int gone = addKonto(40, 0, "Alt", 4900);
    konten().deleteKontoEntry(gone, true);
    ASSERT_TRUE(edit.open(at(40), false));
    f = edit.fields();
    f.bemerk = QStringLiteral("wieder da");
    EXPECT_EQ(edit.ok(f), KontoEdit::OkResult::Stored);
    edit.close();
    EXPECT_FALSE(konten().isDeleted(at(40)));
    EXPECT_FALSE(dicBool(konten().dict(at(40)), KEY("Deleted")));

    // The input-VAT account keeps its name and joins no group.
    ASSERT_TRUE(edit.open(at(31), false));
    EXPECT_TRUE(edit.fixedAccount());
    f = edit.fields();
    f.name = QStringLiteral("Anders");
    f.groupLink = 2;
    f.hide = true;
    // The fixed name and group do not make OK fail: the hide bit is stored, the name stays, and
    // the group goes from 2 to 0.
    EXPECT_EQ(edit.ok(f), KontoEdit::OkResult::Stored);
    edit.close();
    EXPECT_EQ(dicString(konten().dict(at(31)), KEY("Name")), QStringLiteral("Mehrwertsteuer Solo"));
    EXPECT_EQ(konten().record(at(31))->gruppeLink, 0);
    EXPECT_TRUE(konten().record(at(31))->b & kontoHide);

    // Cancel of a new account takes it out again.
    const int before = konten().count();
    const int made = newKonto(books(), true);
    EXPECT_TRUE(konten().record(made)->b & kontoGeldkto);
    ASSERT_TRUE(edit.open(made, true));
    edit.cancel();
    // Cancel takes the record out of the store, unlike a deletion, which only marks it and would
    // leave the count one higher.
    EXPECT_EQ(konten().count(), before);
}

TEST_F(KontoListTest, TheYearlyTableHasOneRowPerCalendarYearAndLeavesThePeriodAsItWas)
{
    prefSetLong(KEY("TimeStart"), day(2025, 3, 1));
    prefSetLong(KEY("TimeEnd"), day(2025, 3, 31));
    prefSetLong(KEY("AktJahr"), 2025);
    addBuchung(day(2023, 1, 10), 11900, 1, 11, 1900);   // before the chosen start, in its year
    addBuchung(day(2024, 6, 1), 23800, 1, 11, 1900);
    addBuchung(day(2025, 12, 20), 1190, 1, 11, 1900);   // after the chosen end, in its year
    shown(KontoFilter::Contra);
    PeriodValues chosen;
    // The chosen days only pick the years 2023 to 2025. A row covers its whole calendar year, so
    // the bookings of 10 January 2023 and 20 December 2025 count.
    chosen.start = day(2023, 3, 15);
    chosen.end = day(2025, 2, 10);
    const QString text = yearlyTableText(books(), {at(11), at(12)}, false, chosen);
    // A tab follows the last column too. The sums are net: 119,00, 238,00 and 11,90 divided by
    // 1,19 give 100,00, 200,00 and 10,00.
    EXPECT_EQ(text, QStringLiteral("Jahr\tKonto 11\tKonto 12\t\n"
                                   "2023\t100,00\t0,00\t\n"
                                   "2024\t200,00\t0,00\t\n"
                                   "2025\t10,00\t0,00\t\n")
                        .replace(QStringLiteral("Konto 11"), QStringLiteral("Erlöse"))
                        .replace(QStringLiteral("Konto 12"), QStringLiteral("Miete")));
    EXPECT_EQ(prefLong(KEY("TimeStart"), 0), day(2025, 3, 1));
    EXPECT_EQ(prefLong(KEY("TimeEnd"), 0), day(2025, 3, 31));
    EXPECT_EQ(prefLong(KEY("AktJahr"), 0), 2025);
    // The sums belong to the restored period again: no booking lies in March 2025, while a value
    // left over from the 2025 row would be 10,00 and not 0.
    EXPECT_EQ(konten().record(at(11))->summe, 0);  // March 2025 again

    // Written as UTF-8 with a byte-order mark.
    const QString path = dataFolder() + QStringLiteral("Tavo Tabelle.txt");
    ASSERT_TRUE(writeYearlyTable(text, path).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFJahr\t"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("Erlöse").toUtf8()));
}

TEST_F(KontoListTest, DraggedAccountsGoAsOneBlockBeforeTheDropRow)
{
    // Order: 1 Bank, 2 Kasse, 11, 12, 31.
    auto order = [this] {
        std::vector<int64_t> links;
        for (int i = 0; i < konten().count(); ++i) links.push_back(konten().linkAt(i));
        return links;
    };
    // Two accounts from below the drop row: the first at the drop row, the second right after it.
    EXPECT_TRUE(moveKonten(books(), {12, 31}, 2));
    // The arguments are Links, not indexes. The last one is the account to drop before, and 0
    // stands for the end of the list.
    EXPECT_EQ(order(), (std::vector<int64_t>{1, 12, 31, 2, 11}));
    // From above the drop row they keep their order too.
    EXPECT_TRUE(moveKonten(books(), {1, 12}, 11));
    EXPECT_EQ(order(), (std::vector<int64_t>{31, 2, 1, 12, 11}));
    // To the end.
    EXPECT_TRUE(moveKonten(books(), {31, 2}, 0));
    EXPECT_EQ(order(), (std::vector<int64_t>{1, 12, 11, 31, 2}));
    for (int i = 0; i < konten().count(); ++i) EXPECT_EQ(konten().record(i)->listPosition, i + 1);
    // This machine alone: no order carrier.
    for (int i = 0; i < konten().count(); ++i) EXPECT_FALSE(konten().dict(i).contains(KEY("Order")));

    // In a network the order carrier names the new order for the other machines, and is reused.
    setStation(2);
    EXPECT_TRUE(moveKonten(books(), {2}, 1));
    int carrier = -1;
    for (int i = 0; i < konten().count(); ++i)
        if (konten().dict(i).contains(KEY("Order"))) carrier = i;
    ASSERT_GE(carrier, 0);
    const Dict d = konten().dict(carrier);
    EXPECT_TRUE(konten().isDeleted(carrier));
    EXPECT_EQ(dicString(d, KEY("Name")), QStringLiteral("---- Order Tab ----"));
    EXPECT_TRUE(dicBool(d, KEY("Changed")));
    const Array links = d.find(KEY("Order"))->toArray();
    // The carrier is a deleted account of its own in the store and lists itself too, so the array
    // is as long as the store.
    ASSERT_EQ(links.size(), konten().count());
    // Compared as 32-bit values, so that a Link stored with a sign and one without still match.
    for (int i = 0; i < konten().count(); ++i) EXPECT_EQ(uint32_t(links.at(i).toInt64()), uint32_t(konten().linkAt(i)));
    const int count = konten().count();
    EXPECT_TRUE(moveKonten(books(), {1}, 0));
    EXPECT_EQ(konten().count(), count);
}

TEST_F(KontoListTest, GroupsColoursAndInactiveMarkTheAccountsChanged)
{
    clearChanged();
    const std::vector<KontoGroupItem> contra = kontoGroupItems(books(), false);
    ASSERT_EQ(contra.size(), 2u);
    // The title is the number, a space and the name; addGruppe() gives no name, so the space is
    // left at the end.
    EXPECT_EQ(contra[1].title, QStringLiteral("45 "));
    // The result reports a refusal, not success: true because 31 is in the list, and false below
    // for 12 alone, which is moved all the same.
    EXPECT_TRUE(setKontengruppe(books(), {at(12), at(31)}, contra[1].groupIndex));  // the input-VAT account is refused
    EXPECT_EQ(konten().record(at(12))->gruppeLink, 3);
    EXPECT_EQ(konten().record(at(31))->gruppeLink, 2);
    EXPECT_FALSE(dicBool(konten().dict(at(31)), KEY("Changed")));
    EXPECT_FALSE(setKontengruppe(books(), {at(12)}, contra[0].groupIndex));
    EXPECT_EQ(konten().record(at(12))->gruppeLink, 2);

    setKontoColor(books(), {at(1)}, QColor(Qt::blue));
    EXPECT_TRUE(konten().dict(at(1)).find(KEY("Color"))->isColor());
    setKontoColor(books(), {at(1)}, QColor());
    EXPECT_FALSE(konten().dict(at(1)).contains(KEY("Color")));
    setKontenInaktiv(books(), {at(2)});
    EXPECT_TRUE(dicBool(konten().dict(at(2)), KEY("Inaktiv")));
    for (int32_t link : {1, 2, 12}) EXPECT_TRUE(dicBool(konten().dict(at(link)), KEY("Changed"))) << link;

    // The header sort keeps its column and turns the direction byte.
    EXPECT_TRUE(sortKontenByColumn(books(), QStringLiteral("Nr"), false));
    EXPECT_EQ(konten().table()->sortCode, 2);
    // Passing false sorts downwards here: 8400 is the highest of the numbers, and SortReverse is
    // stored as false for this order.
    EXPECT_EQ(konten().record(0)->datev_nr, 8400);
    Dict root = books().root();
    const Dict base = dicDict(root, KEY("KontoBaseDic"));
    EXPECT_EQ(dicString(base, KEY("SortKey")), QStringLiteral("Nr"));
    EXPECT_FALSE(dicBool(base, KEY("SortReverse")));
    EXPECT_FALSE(sortKontenByColumn(books(), QStringLiteral("Dividende"), true));
    EXPECT_EQ(konten().table()->sortCode, 2);
}

TEST_F(KontoListTest, ANewBookingTakesTheMarkedAccountsWhileTheAccountsWindowIsOnScreen)
{
    mark({2, 12});
    // Without registered windows the marks are ignored, and the booking gets 1 and 11, the first
    // money account and the first contra account in the list.
    const int plain = journal().newBuchRecord(nullptr, nullptr, true);
    EXPECT_EQ(journal().record(plain)->geldLinkNew, 1);
    EXPECT_EQ(journal().record(plain)->gegenLinkNew, 11);
    AccountsShown shownWindows;
    setModuleWindows(&shownWindows);
    // The call and the marks are the same as before; the visible Konten window alone makes the
    // difference.
    const int marked = journal().newBuchRecord(nullptr, nullptr, true);
    EXPECT_EQ(journal().record(marked)->geldLinkNew, 2);
    EXPECT_EQ(journal().record(marked)->gegenLinkNew, 12);
}
