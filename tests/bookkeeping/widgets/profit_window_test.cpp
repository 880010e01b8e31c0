/*
 * Exercises the account-groups window, which lists the groups with their sums and shows profit,
 * assets and VAT for a period. SetUp builds three groups, three accounts and two bookings whose
 * amounts come out round after VAT, so the tests can state each figure as text. Data runs from the
 * bookings through the books' totals into cells, labels and the VAT table, and the helpers read it
 * back from there. Period dialog, report printer and window registry are hooked in from outside;
 * TearDown unhooks them. Dialogs and messages are queued in prompts before the call that opens
 * them.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/grouplist/GroupList.h"
#include "bookkeeping/list/BookingFilters.h"
#include "bookkeeping/widgets/ClBuchung.h"
#include "bookkeeping/widgets/ClEditKontengruppe.h"
#include "bookkeeping/widgets/ClProfit.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/list/DragPayload.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/ClZeitraum.h"
#include "framework/widgets/PeriodDialogServices.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"
#include "support/ModifierKeys.h"
#include "support/Shots.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidgetAction>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The groups and bookings of 2025 in a shown account-groups window: "Geld"
// (money group, nr 10) holds Bank (opening 1,000.00); "Betrieb" (nr 40)
// holds Erlöse (income) and Material (expense). March: 119.00 income at 19 %;
// April: 238.00 expense at 19 %.
class ProfitWindowTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        useDataFolder(dataFolder());
        // Deleting goes ahead without a question, so a delete test has to expect no more than the
        // refusal.
        prefSetBool(KEY("AskDelete"), false);
        tavo.mwst[0] = 1900;
        tavo.mwst[1] = 700;
        // The other rates are set to zero, which leaves 19 % and 7 % as the rates in use.
        for (int k = 2; k < 7; ++k) tavo.mwst[k] = 0;
        named(addGruppe(1, 1, 10), "Geld");
        named(addGruppe(2, 0, 40), "Betrieb");
        named(addGruppe(3, 0, 50), "Leer");
        // Positions start at 1 and follow the order of creation. They must be set before
        // sortProfit, and the drag test counts on them.
        for (int i = 0; i < gruppen().count(); ++i) gruppen().record(i)->listPosition = int16_t(i + 1);
        gruppen().sortProfit(12);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank", 1200);
        addKonto(11, kontoEinnahme, "Erlöse", 8400);
        addKonto(12, 0, "Material", 3400);
        const int bank = konten().findKontoByLink(1, true);
        Dict d = konten().dict(bank);
        dicSetMoney(d, KEY("Anfang"), 100000);
        // The opening balance was written straight into the dictionary, so the account is marked
        // as changed by hand.
        konten().markKontoChanged(bank);
        addBuchung(day(2025, 3, 3), 11900, 1, 11, 1900);
        addBuchung(day(2025, 4, 10), 23800, 1, 12, 1900);
        // The whole year covers both bookings. It is set before the window is made, so the first
        // display already uses it.
        period(day(2025, 1, 1), day(2025, 12, 31));
        setModuleWindows(&windowRegistry());
        window = std::make_unique<ClProfit>(books());
        window->awakeFromNib();
        window->calcDisp(1);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Both windows were built on the books and go before the fixture takes them down.
        window.reset();
        bookings.reset();
        windowRegistry().registerWindow(QStringLiteral("Buchungen"), nullptr);
        setModuleWindows(nullptr);
        // The printer and the period services used in the tests refer to locals of a test body.
        // Those are gone by now, so both hooks are cleared before events run again.
        ClProfit::setReportPrinter(nullptr);
        setPeriodServices(nullptr);
        holdOption(false);
        QApplication::processEvents();
        BooksFixture::TearDown();
    }
    void named(int group, const char* name)
    {
        // A Dict is a handle on the record: writing to this local changes the group itself.
        Dict d = gruppen().dict(group);
        dicSetString(d, KEY("Name"), QString::fromUtf8(name));
    }
    void period(uint16_t from, uint16_t to)
    {
        // The period lives in the preferences, and the window takes it from there when it next
        // calculates.
        prefSetLong(KEY("TimeStart"), from);
        prefSetLong(KEY("TimeEnd"), to);
    }
    int columnOf(const QString& ident) const
    {
        for (size_t i = 0; i < window->columns().size(); ++i)
            if (window->columns()[i].ident == ident) return int(i);
        return -1;
    }
    QStringList column(const char* ident) const
    {
        const int c = columnOf(QString::fromLatin1(ident));
        QStringList out;
        for (int r = 0; r < window->model()->rowCount(); ++r) out << window->model()->index(r, c).data().toString();
        return out;
    }
    QString field(const char* name) const { return childNamed<QLabel>(*window, name)->text(); }
    QColor fieldColor(const char* name) const
    {
        // A loss is shown through the text colour of the label, so that palette role is the one to
        // compare.
        return childNamed<QLabel>(*window, name)->palette().color(QPalette::WindowText);
    }
    QString vat(int row, int col) const
    {
        // A cell without an item counts as empty text, the same as an item with nothing in it.
        QTableWidgetItem* item = childNamed<QTableWidget>(*window, "mwstTable")->item(row, col);
        return item ? item->text() : QString();
    }
    QAction* menuItem(const QString& title) const
    {
        // Compares the whole title, including the blank and the ellipsis at its end; without a
        // match the result is null.
        for (QAction* a : childNamed<QMenu>(*window, "contextMenu")->actions())
            if (a->text() == title) return a;
        return nullptr;
    }
    // Sends the signal that comes before the menu opens, without opening it. The entries are
    // brought up to date at that moment, so a changed printer shows after this call.
    void showMenu() { emit childNamed<QMenu>(*window, "contextMenu")->aboutToShow(); }
    // Every field shows what the totals of the period are.
    void expectFieldsAreTheTotals()
    {
        // The expected texts come from the same totals the window uses. This finds a window left
        // behind by its books, but not a wrong total; the amounts written out in the tests cover
        // that.
        const GroupTotalsTexts t = groupTotalsTexts(books().totals().profit());
        EXPECT_EQ(field("aktiva"), t.aktiva);
        EXPECT_EQ(field("passiva"), t.passiva);
        EXPECT_EQ(field("vermoegen"), t.vermoegen);
        EXPECT_EQ(field("einnahmen"), t.einnahmen);
        EXPECT_EQ(field("ausgaben"), t.ausgaben);
        EXPECT_EQ(field("gewinn"), t.gewinn);
        EXPECT_EQ(field("mwst_einText"), t.mwstEin);
        EXPECT_EQ(field("mwst_ausText"), t.mwstAus);
        EXPECT_EQ(field("umstText"), t.umst);
        // Compares two truth values, so a red label without a loss fails just like a loss without
        // red.
        EXPECT_EQ(fieldColor("gewinn") == QColor(Qt::red), t.gewinnRed) << t.gewinn.toStdString();
        EXPECT_EQ(fieldColor("umstText") == QColor(Qt::red), t.umstRed) << t.umst.toStdString();
    }

    std::unique_ptr<ClProfit> window;
    std::unique_ptr<ClBuchung> bookings;
};
} // namespace

TEST_F(ProfitWindowTest, TheWindowShowsTheGroupsAndTheTotalsOfThePeriod)
{
    EXPECT_EQ(column("Name"), (QStringList{"Geld", "Betrieb", "Leer"}));
    // "G" marks the money group; the others hold a single blank, not an empty text.
    EXPECT_EQ(column("Typ"), (QStringList{"G", " ", " "}));
    // Bank: 1,000.00 opening + 119.00 income - 238.00 expense = 881.00.
    EXPECT_EQ(column("Summe"), (QStringList{"881,00", "", ""}));
    // The contra group shows net amounts: 238.00 / 1.19 = 200.00 here and 119.00 / 1.19 = 100.00
    // in "Haben".
    EXPECT_EQ(column("Soll"), (QStringList{"", "200,00", ""}));
    EXPECT_EQ(column("Haben"), (QStringList{"", "100,00", ""}));
    EXPECT_EQ(field("einnahmen"), "119,00");
    EXPECT_EQ(field("ausgaben"), "238,00");
    // Profit is reckoned gross: 119.00 - 238.00.
    EXPECT_EQ(field("gewinn"), "-119,00");
    EXPECT_EQ(field("aktiva"), "881,00");
    // VAT taken in less VAT paid: 19.00 - 38.00.
    EXPECT_EQ(field("umstText"), "-19,00");
    expectFieldsAreTheTotals();
    EXPECT_EQ(vat(0, 0), "19%");
    EXPECT_EQ(vat(0, 1), "100,00");
    EXPECT_EQ(vat(0, 2), "19,00");
    EXPECT_EQ(vat(1, 0), "7%");
    // No booking uses 7 %, so its row has the rate but no amount.
    EXPECT_EQ(vat(1, 1), "");
    EXPECT_TRUE(window->windowTitle().contains(" / Kontengruppen / Steuer- & Gewinnberechnung (")) << window->windowTitle().toStdString();

    // It fits the small screen and can be made smaller.
    EXPECT_LE(window->frameGeometry().width(), 1366);
    EXPECT_LE(window->frameGeometry().height(), 768);
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    EXPECT_LE(window->minimumSizeHint().height(), 700);
    window->markRow(1, false);
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(window->grab().toImage(), dataFolder(), QStringLiteral("profit-window.png")));
    window->resize(900, 540);
    QApplication::processEvents();
    // The exact size proves that no minimum of the layout stands in the way; a larger minimum
    // would have stretched the window.
    EXPECT_EQ(window->size(), QSize(900, 540));
    EXPECT_TRUE(saveShot(window->grab().toImage(), dataFolder(), QStringLiteral("profit-window-small.png")));
}

TEST_F(ProfitWindowTest, AnotherPeriodShowsItsTotalsAndAnExpenseOnlyPeriodALossInRed)
{
    ClZeitraum box;
    PeriodDialogServices services(&box);
    // zeitraum() opens its dialog through these services, here with the box of this test.
    setPeriodServices(&services);
    // The month buttons need a year to belong to; the bookings are in 2025.
    prefSetLong(KEY("AktJahr"), 2025);
    const struct {
        int month;  // button of the month matrix
        const char *einnahmen, *ausgaben, *gewinn;
        bool red;
    } months[] = {{2, "119,00", "0,00", "119,00", false}, {3, "0,00", "238,00", "-238,00", true}};
    // The buttons count from 0, so 2 is March with the income alone and 3 is April with the
    // expense alone.
    for (const auto& m : months) {
        prompts.inDialogOf<ClZeitraum>([&m](ClZeitraum& d) {
            d.monatMatrix->button(m.month)->click();
            childNamed<QPushButton>(d, "okButton")->click();
        });
        window->zeitraum();
        ASSERT_TRUE(prompts.done());
        EXPECT_EQ(field("einnahmen"), m.einnahmen);
        EXPECT_EQ(field("ausgaben"), m.ausgaben);
        EXPECT_EQ(field("gewinn"), m.gewinn);
        EXPECT_EQ(fieldColor("gewinn") == QColor(Qt::red), m.red);
        expectFieldsAreTheTotals();
    }
    // The last round left April on show: the expense is there, the March income is not.
    EXPECT_EQ(column("Soll"), (QStringList{"", "200,00", ""}));
    EXPECT_EQ(column("Haben"), (QStringList{"", "", ""}));
}

TEST_F(ProfitWindowTest, AChangeMadeElsewhereIsShownWhileTheWindowIsOnScreen)
{
    // Nothing changed: the window is left as it is (no redisplay at every look).
    childNamed<QLabel>(*window, "gewinn")->setText(QStringLiteral("unberührt"));
    // The text put into the label above would be overwritten by any redisplay, so its survival
    // shows that none took place.
    window->refreshIfChanged();
    EXPECT_EQ(field("gewinn"), "unberührt");
    // A booking made in the booking list, while this window stays open.
    addBuchung(day(2025, 5, 2), 59500, 1, 11, 1900);
    window->refreshIfChanged();
    // 119.00 + 595.00 gross; the net column below gets 100.00 + 500.00 = 600.00.
    EXPECT_EQ(field("einnahmen"), "714,00");
    EXPECT_EQ(column("Haben"), (QStringList{"", "600,00", ""}));
    expectFieldsAreTheTotals();
}

TEST_F(ProfitWindowTest, TheGroupDialogChecksTheNumberAndCancelOfANewGroupLeavesNothing)
{
    // A new group: no number, then a taken one, then a free one.
    prompts.inDialogOf<ClEditKontengruppe>([this](ClEditKontengruppe& d) {
        EXPECT_EQ(d.windowTitle(), "Neue Kontengruppe");
        d.bezeichnungField->setText(QStringLiteral("Fahrzeug"));
        d.bemerkungField->setPlainText(QStringLiteral("Kfz-Kosten\nund Leasing"));
        prompts.expectMessage();
        // The message appears while the dialog is still open, so it is queued from inside the
        // handler, just before the click.
        childNamed<QPushButton>(d, "okButton")->click();
        EXPECT_TRUE(prompts.shown.back().text.endsWith("Kontengruppennummer fehlt"));
        EXPECT_TRUE(d.dialogIsOpen());
        // After the refusal the cursor stands in the field that has to be filled.
        EXPECT_EQ(d.focusWidget(), d.gruppenNrField);
        // 40 is the number of "Betrieb".
        d.gruppenNrField->setText(QStringLiteral("40"));
        prompts.expectMessage();
        childNamed<QPushButton>(d, "okButton")->click();
        EXPECT_TRUE(prompts.shown.back().text.endsWith("Kontengruppennummer existiert schon"));
        EXPECT_TRUE(d.dialogIsOpen());
        d.gruppenNrField->setText(QStringLiteral("60"));
        EXPECT_LE(d.width(), 1366);
        EXPECT_LE(d.height(), 700);
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("profit-group-dialog.png")));
        // The last click is made at the smallest size, where OK must still be there to save the
        // group.
        d.resize(d.minimumSize());
        QApplication::processEvents();
        EXPECT_TRUE(childNamed<QPushButton>(d, "okButton")->isVisibleTo(&d));
        childNamed<QPushButton>(d, "okButton")->click();
    });
    window->newEntry();
    ASSERT_TRUE(prompts.done());
    // A group made in this run has no position yet: it comes first until it is moved.
    EXPECT_EQ(column("Name"), (QStringList{"Fahrzeug", "Geld", "Betrieb", "Leer"}));
    const int made = gruppen().findProfitByNr(60, false, -1);
    // A group that was not found gives a negative index, which must not be used for the lines
    // below.
    ASSERT_GE(made, 0);
    EXPECT_EQ(dicString(gruppen().dict(made), KEY("Bemerk")), "Kfz-Kosten\nund Leasing");
    EXPECT_FALSE(gruppen().dict(made).contains(KEY("OpenDialog")));

    // Cancel of a new group: no record stays.
    const int count = gruppen().count();
    prompts.inDialogOf<ClEditKontengruppe>([](ClEditKontengruppe& d) {
        // A valid, free number is typed first, so it is Cancel and not a failed check that keeps
        // the group out.
        d.gruppenNrField->setText(QStringLiteral("70"));
        childNamed<QPushButton>(d, "cancelButton")->click();
    });
    window->newEntry();
    ASSERT_TRUE(prompts.done());
    EXPECT_EQ(gruppen().count(), count);
    // The three groups of SetUp and "Fahrzeug".
    EXPECT_EQ(column("Name").size(), 4);
}

TEST_F(ProfitWindowTest, EditingShowsTheGroupAndDeletingRefusesAGroupWithAccounts)
{
    window->markRow(1, false);
    QApplication::processEvents();
    prompts.inDialogOf<ClEditKontengruppe>([](ClEditKontengruppe& d) {
        EXPECT_EQ(d.bezeichnungField->text(), "Betrieb");
        EXPECT_EQ(d.gruppenNrField->text(), "40");
        // "Betrieb" was added as a contra group, so the box for money groups is off.
        EXPECT_FALSE(d.geldkontengruppeCheck->isChecked());
        d.inaktivCheck->setChecked(true);
        childNamed<QPushButton>(d, "okButton")->click();
    });
    window->editEntry();
    ASSERT_TRUE(prompts.done());
    // Now inactive: shown only with "Inaktive".
    EXPECT_EQ(column("Name"), (QStringList{"Geld", "Leer"}));
    // Ticking the box both stores the preference and redraws the list, as the next two lines
    // check.
    childNamed<QCheckBox>(*window, "showInaktiveBut")->setChecked(true);
    EXPECT_TRUE(prefBool(KEY("ShowInaktiveProfit"), false));
    EXPECT_EQ(column("Name"), (QStringList{"Geld", "Betrieb", "Leer"}));

    window->markRow(1, false);
    window->markRow(2, true);
    QApplication::processEvents();
    // One message for two marked groups: "Betrieb" still holds Erlöse and Material and stays,
    // while "Leer" has no accounts and is deleted.
    prompts.expectMessage();
    window->deleteEntry();
    ASSERT_TRUE(prompts.done());
    EXPECT_EQ(prompts.shown.back().text,
              "Kontogruppe \"Betrieb\"\nkann nicht gelöscht werden, weil sie noch 2 Konten enthält.");
    EXPECT_EQ(column("Name"), (QStringList{"Geld", "Betrieb"}));
}

TEST_F(ProfitWindowTest, TheStatementsWaitForTheReportPrinter)
{
    showMenu();
    const char* titles[] = {"Einnahme-Überschuß …", "Bilanz …", "Geschäftsgegenkonten …", "Privatgegenkonten …",
                            "Geldkonten …"};
    for (const char* t : titles) {
        QAction* a = menuItem(QString::fromUtf8(t));
        ASSERT_NE(a, nullptr) << t;
        EXPECT_FALSE(a->isEnabled()) << t;
    }
    // Redisplays the window, which also sets the state of the toolbar's print item; it is repeated
    // below once a printer is there.
    window->calcDisp(0);
    EXPECT_FALSE(window->toolbarItem(QStringLiteral("Print"))->isEnabled());

    std::vector<uint32_t> printed;
    // Notes the codes instead of printing; the vector then holds them in the order of the calls.
    ClProfit::setReportPrinter([&](uint32_t code) {
        printed.push_back(code);
        return 0;
    });
    showMenu();
    for (const char* t : titles) menuItem(QString::fromUtf8(t))->trigger();
    window->calcDisp(0);
    EXPECT_TRUE(window->toolbarItem(QStringLiteral("Print"))->isEnabled());
    window->print();
    // Five codes from the menu in the order of the titles, then one from print(), which sends the
    // same code as the third menu entry.
    EXPECT_EQ(printed, (std::vector<uint32_t>{0x47455565, fourCharCode("GBil"), fourCharCode("GBus"),
                                              fourCharCode("GPrv"), fourCharCode("GGld"), fourCharCode("GBus")}));
}

TEST_F(ProfitWindowTest, GroupsAreReorderedByDragOnlyInPositionOrder)
{
    const QString type = window->dragType();
    EXPECT_EQ(type, recordDragType(QStringLiteral("Profit")));
    // "Leer" dropped on the first row goes first.
    EXPECT_TRUE(window->acceptDrop({3}, 0));
    EXPECT_EQ(column("Name"), (QStringList{"Leer", "Geld", "Betrieb"}));
    // The move numbers all positions anew from 1, without gaps.
    EXPECT_EQ(column("Pos"), (QStringList{"1", "2", "3"}));
    // Two at once keep their order at the end.
    EXPECT_TRUE(window->dropGroups({3, 1}, -1));
    EXPECT_EQ(column("Name"), (QStringList{"Betrieb", "Leer", "Geld"}));
    // Sorted by name, a drop is refused.
    window->sortRequested(columnOf(QStringLiteral("Name")), true);
    EXPECT_EQ(column("Name"), (QStringList{"Betrieb", "Geld", "Leer"}));
    prompts.expectMessage();
    EXPECT_FALSE(window->dropGroups({3}, 0));
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(column("Name"), (QStringList{"Betrieb", "Geld", "Leer"}));
    // Back by position: ascending whatever the header asked.
    window->sortRequested(columnOf(QStringLiteral("Pos")), false);
    // This is the order from before the sort by name, so neither the sort nor the refused drop
    // touched the positions.
    EXPECT_EQ(column("Name"), (QStringList{"Betrieb", "Leer", "Geld"}));
}

TEST_F(ProfitWindowTest, AltClickMarksTheGroupsAccountsAndTheBookingsShowTheirs)
{
    bookings = std::make_unique<ClBuchung>(books());
    bookings->awakeFromNib();
    // The booking list is filled and registered before the click, because the click has to find it
    // there and change its filter.
    bookings->calcDisp(1);
    bookings->show();
    windowRegistry().registerWindow(QStringLiteral("Buchungen"), bookings.get());
    window->markRow(1, false);  // "Betrieb"
    QApplication::processEvents();
    holdOption(true);
    // Acts on the marked row: with the Option key down it marks the accounts of that group.
    window->singleClick();
    holdOption(false);
    std::vector<int32_t> marked;
    for (int k = 0; k < konten().count(); ++k)
        if (konten().isMarked(k)) marked.push_back(konten().record(k)->ktoLink);
    // Collected in record order: the two accounts of "Betrieb", without Bank.
    EXPECT_EQ(marked, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(bookings->aktFilter(), BuchFilter::MarkedAccount);
    // Each of the two bookings has one of the marked accounts on its contra side.
    EXPECT_EQ(bookings->disp().size(), 2);
    // Without the Option key a click only selects.
    for (int k = 0; k < konten().count(); ++k) konten().setMarked(k, false);
    window->markRow(0, false);
    window->singleClick();
    for (int k = 0; k < konten().count(); ++k) EXPECT_FALSE(konten().isMarked(k));
}
