/*
 * Exercises the accounts window from its list through its dialog, group menu and dragging to its
 * link with the booking list. SetUp builds the default chart, two March bookings and a shown
 * window in the money view; the tests then switch to the contra view with changeFilter. Results
 * are read in two places, as cell texts from the table model and as fields of the records, so a
 * change has to reach both. Dialogs and message boxes block the call that opens them, so what
 * should happen in them is queued in prompts beforehand, and prompts.done() tells whether it was
 * all used up.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/accountlist/KontoFilters.h"
#include "bookkeeping/list/BookingFilters.h"
#include "bookkeeping/widgets/ClBuchung.h"
#include "bookkeeping/widgets/ClEditKonto.h"
#include "bookkeeping/widgets/ClKonto.h"
#include "bookkeeping/widgets/ClKontoGroupMenu.h"
#include "core/units/Currency.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"
#include "support/DialogFit.h"
#include "support/ModifierKeys.h"
#include "support/Shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {
// The default chart with bookings of March 2025 in a shown accounts window.
class KontoWindowTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        // Deleting asks first; the delete test queues a "Ja" for that question.
        prefSetBool(KEY("AskDelete"), true);
        prefSetObject(KEY("SymbolEuro"), Value(QStringLiteral("EUR")));
        prefSetObject(KEY("SymbolCHF"), Value(QStringLiteral("CHF")));
        useDataFolder(dataFolder());
        // Rates are in hundredths of a percent, so 1900 is 19 %.
        tavo.mwst[0] = 1900;
        tavo.mwst[1] = 700;
        konten().createDefaultKonten();
        prefSetLong(KEY("TimeStart"), day(2025, 3, 1));
        prefSetLong(KEY("TimeEnd"), day(2025, 3, 31));
        addBuchung(day(2025, 3, 3), 11900, 1, 25, 1900);  // Geldkonto 01 -> Einnahme
        addBuchung(day(2025, 3, 5), 5950, 2, 11, 1900);   // Geldkonto 02 -> Gegenkonto 11
        // Clears the change marks left by building the books, so that "Changed" on an account
        // later proves that the dialog set it.
        for (int i = 0; i < konten().count(); ++i) konten().dict(i).remove(KEY("Changed"));
        // Set before the window is made, so that it comes up with the money accounts.
        tavo.showGeldkonten = 1;
        window = std::make_unique<ClKonto>(books());
        window->awakeFromNib();
        window->setToolbarFilterColumns();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The Option key and the report printer are not members of the window and would outlast
        // it. The printer set in the first test also refers to a vector of that test's body, which
        // is gone by now.
        holdOption(false);
        ClKonto::setReportPrinter(nullptr);
        // The window was built on the books, so it goes before the fixture takes them down.
        window.reset();
        QApplication::processEvents();
        BooksFixture::TearDown();
    }
    int columnOf(const QString& ident) const
    {
        // Columns are looked up by ident, so a test does not depend on their order; -1 means there
        // is no such column.
        for (size_t i = 0; i < window->columns().size(); ++i)
            if (window->columns()[i].ident == ident) return int(i);
        return -1;
    }
    QStringList column(const char* ident) const
    {
        const int c = columnOf(QString::fromLatin1(ident));
        QStringList out;
        // Reads what the user sees, one text per shown row, in the current order and filter.
        for (int r = 0; r < window->model()->rowCount(); ++r) out << window->model()->index(r, c).data().toString();
        return out;
    }
    // Links name an account for good, while most list calls want its index; this turns the one
    // into the other.
    int at(int32_t link) { return konten().findKontoByLink(Link(uint32_t(link)), true); }
    static void press(QWidget& w, const char* name) { childNamed<QPushButton>(w, name)->click(); }

    std::unique_ptr<ClKonto> window;
};
} // namespace

TEST_F(KontoWindowTest, TheWindowShowsBothKindsWithTheirSumsAndFitsALaptop)
{
    EXPECT_EQ(window->disp().size(), 10);
    EXPECT_EQ(column("Name").mid(0, 2), (QStringList{"Geldkonto 01", "Geldkonto 02"}));
    // 119.00 came in on the first account, 59.50 went out of the second, and the third has no
    // booking.
    EXPECT_EQ(column("Aktuell").mid(0, 3), (QStringList{"119,00", "-59,50", "0,00"}));
    // "Gesamt" stays empty for money accounts, just as "Aktuell" does for contra accounts further
    // down.
    EXPECT_EQ(column("Gesamt").mid(0, 2), (QStringList{QString(), QString()}));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("/ Konten ("))) << window->windowTitle().toStdString();
    // The toolbar has its items; printing waits for the reports.
    for (const char* id : {"New", "Edit", "Delete", "FilterPopup", "Searchfield", "CheckBoxes", "Zeitraum", "Print"})
        EXPECT_NE(window->toolbarItem(QString::fromLatin1(id)), nullptr) << id;
    // No report printer is set yet, so the item exists but is disabled.
    EXPECT_FALSE(window->toolbarItem(QStringLiteral("Print"))->isEnabled());
    EXPECT_FALSE(window->reportEnabled(1));

    window->resize(1366, 700);
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(window->grab().toImage(), dataFolder(), QStringLiteral("konto-money.png")));
    EXPECT_LE(window->frameGeometry().height(), 768);
    window->resize(700, 400);  // can be made smaller
    QApplication::processEvents();
    // Some room above the 700 asked for, as the layout may insist on a slightly larger minimum.
    EXPECT_LE(window->width(), 760);

    window->changeFilter(KontoFilter::Contra);
    EXPECT_EQ(tavo.showGeldkonten, 0);
    const QStringList names = column("Name");
    const int einnahme = int(names.indexOf(QStringLiteral("Einnahme")));
    // A missing name gives -1, which must not reach markRow below.
    ASSERT_GE(einnahme, 0);
    // The contra account shows the net amount: 119.00 gross at 19 % is 119.00 / 1.19 = 100.00.
    EXPECT_EQ(column("Gesamt").value(einnahme), QStringLiteral("100,00"));
    EXPECT_EQ(column("Aktuell").value(einnahme), QString());
    window->markRow(einnahme, false);
    // The info line and the marks of the records are read after pending events have run.
    QApplication::processEvents();
    EXPECT_TRUE(childNamed<QLabel>(*window, "markInfo")->text().startsWith(
        QStringLiteral("Summe: %1 100,00 (Geschäft: 100,00 Privat: 0,00)   Markiert: 1").arg(currencySymbol(1))))
        << childNamed<QLabel>(*window, "markInfo")->text().toStdString();
    EXPECT_TRUE(konten().isMarked(at(25)));  // the selection is the records' mark
    window->resize(1366, 700);
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(window->grab().toImage(), dataFolder(), QStringLiteral("konto-contra.png")));

    // With a printer the reports of the view are offered.
    std::vector<int> printed;
    ClKonto::setReportPrinter([&printed](int tag) {
        printed.push_back(tag);
        return 0;
    });
    // The contra view offers report 4 but not report 3, and print() passes that same 4 to the
    // printer.
    EXPECT_TRUE(window->reportEnabled(4));
    EXPECT_FALSE(window->reportEnabled(3));
    window->print();
    EXPECT_EQ(printed, std::vector<int>{4});
}

TEST_F(KontoWindowTest, TheDialogOfBothKindsRefusesAMissingOrTakenNumber)
{
    window->markRow(0, false);
    // The handler is queued first and runs while editEntry() below holds the dialog open. It tries
    // a missing number, a taken one and a free one; the first two must leave the dialog on screen.
    prompts.inDialogOf<ClEditKonto>([this](ClEditKonto& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Geldkonto Einstellung"));
        EXPECT_TRUE(d.anfangsstandField->isVisibleTo(&d));
        EXPECT_TRUE(d.privatkontoCheck->isVisibleTo(&d));
        EXPECT_FALSE(d.privatanteilField->isVisibleTo(&d));
        EXPECT_FALSE(d.mwstPopup->isVisibleTo(&d));
        EXPECT_EQ(d.kontoNrField->text(), QStringLiteral("1001"));
        // The record carries this mark while its dialog is open; after OK it has to be gone again.
        EXPECT_TRUE(dicBool(konten().dict(at(1)), KEY("OpenDialog")));
        d.kontoNrField->setText(QString());
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Kontonummer fehlt")));
        // 1002 is already used by another account of the default chart.
        d.kontoNrField->setText(QStringLiteral("1002"));
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Kontonummer existiert schon")));
        d.kontoNrField->setText(QStringLiteral("1201"));
        d.bezeichnungField->setText(QStringLiteral("Bank"));
        d.anfangsstandField->setText(QStringLiteral("1.000,00"));
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("konto-dialog-money.png")));
        dialogfit::expectFitsALaptop(d, dataFolder(), QStringLiteral("konto-dialog-money"));
        press(d, "okButton");
    });
    window->editEntry();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(konten().record(at(1))->datev_nr, 1201);
    EXPECT_EQ(dicString(konten().dict(at(1)), KEY("Name")), QStringLiteral("Bank"));
    // Money is kept in hundredths: the typed "1.000,00" becomes 100000.
    EXPECT_EQ(dicMoney(konten().dict(at(1)), KEY("Anfang")), 100000);
    EXPECT_TRUE(dicBool(konten().dict(at(1)), KEY("Changed")));
    EXPECT_FALSE(konten().dict(at(1)).contains(KEY("OpenDialog")));
    // New opening balance plus the booking: 1,000.00 + 119.00.
    EXPECT_EQ(column("Aktuell").value(0), QStringLiteral("1.119,00"));

    window->changeFilter(KontoFilter::Contra);
    const int row = int(column("Name").indexOf(QStringLiteral("Mehrwertsteuer Solo")));
    // At least 1 and not 0, because row 0 is edited below as an ordinary account and must be a
    // different one.
    ASSERT_GE(row, 1);
    prompts.inDialogOf<ClEditKonto>([](ClEditKonto& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Gegenkonto  Einstellung"));
        // The dialog does not step through the list, so it offers no Previous that would close it unsaved.
        EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("previousButton"))->isVisibleTo(&d));
        EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("nextButton"))->isVisibleTo(&d));
        EXPECT_FALSE(d.anfangsstandField->isVisibleTo(&d));
        EXPECT_TRUE(d.privatanteilField->isVisibleTo(&d));
        EXPECT_TRUE(d.mwstPopup->isVisibleTo(&d));
        // The input-VAT account keeps its name, group, VAT and share.
        EXPECT_TRUE(d.bezeichnungField->isReadOnly());
        EXPECT_FALSE(d.gruppePopup->isEnabled());
        EXPECT_FALSE(d.mwstPopup->isEnabled());
        press(d, "cancelButton");
    });
    // A double click opens the same dialog as editEntry().
    window->doubleClick(row);
    prompts.inDialogOf<ClEditKonto>([this](ClEditKonto& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Gegenkonto  Einstellung"));
        d.privatanteilField->setText(QStringLiteral("12,5"));
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("konto-dialog-contra.png")));
        dialogfit::expectFitsALaptop(d, dataFolder(), QStringLiteral("konto-dialog-contra"));
        press(d, "okButton");
    });
    window->doubleClick(0);
    EXPECT_TRUE(prompts.done());
    // The typed share of 12,5 % is stored in hundredths of a percent. indexAt turns the shown row
    // into the index of the record.
    EXPECT_EQ(konten().record(window->disp().indexAt(0))->priv_proz, 1250);

    // A new account goes again on Cancel.
    const int before = konten().count();
    prompts.inDialogOf<ClEditKonto>([this, before](ClEditKonto& d) {
        // The record is made before the dialog opens, so Cancel has to take it away again.
        EXPECT_EQ(konten().count(), before + 1);
        press(d, "cancelButton");
    });
    window->newEntry();
    EXPECT_EQ(konten().count(), before);
}

TEST_F(KontoWindowTest, DeleteGroupAndDragGoThroughTheirMessages)
{
    // Geldkonto 01 has a booking, Geldkonto 03 none.
    window->markRow(0, false);
    // With true the row joins the selection; with false, as above, it replaces it.
    window->markRow(2, true);
    // Queued in the order they appear: first the question whether to delete, then the message
    // about the account that has to stay.
    prompts.answer(QStringLiteral("Ja"));
    prompts.expectMessage();
    window->deleteEntry();
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("weil es noch 1 Buchungen enthält"))) << prompts.shown.back().text.toStdString();
    // One refused account does not stop the others: of the two marked, the empty one goes and ten
    // rows become nine.
    EXPECT_TRUE(konten().isDeleted(at(3)));
    EXPECT_FALSE(konten().isDeleted(at(1)));
    EXPECT_EQ(window->disp().size(), 9);

    window->changeFilter(KontoFilter::Contra);
    const int row = int(column("Name").indexOf(QStringLiteral("Mehrwertsteuer Solo")));
    window->markRow(row, false);
    // Builds the menu for the current view and selection, so it comes after markRow and before the
    // actions are read.
    window->groupMenu()->menuNeedsUpdate();
    ASSERT_EQ(window->groupMenu()->actions().size(), 1);
    EXPECT_EQ(window->groupMenu()->actions().front()->text(), QStringLiteral("40 Standard Gegenkontengruppe"));
    prompts.expectMessage();
    window->groupMenu()->actions().front()->trigger();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("MwstSolo-Konto kann keiner Gruppe zugeordnet werden"));

    // Reordering only while sorted by position.
    window->sortRequested(columnOf(QStringLiteral("Nr")), false);
    prompts.expectMessage();
    // The dropped accounts are given by link, the target by row.
    EXPECT_FALSE(window->acceptDrop({Link(12)}, 0));
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Zum Umordnen muß nach Position sortiert sein")));
    window->sortRequested(columnOf(QStringLiteral("Pos")), true);
    EXPECT_EQ(column("Name").value(0), QStringLiteral("Gegenkonto 11"));
    // Both land before the old first row and keep their order among themselves.
    EXPECT_TRUE(window->acceptDrop({Link(13), Link(14)}, 0));
    EXPECT_EQ(column("Name").mid(0, 3), (QStringList{"Gegenkonto 13", "Gegenkonto 14", "Gegenkonto 11"}));
}

TEST_F(KontoWindowTest, TheBookingListTakesTheAccountsMarkedHere)
{
    ClBuchung bookings(books());
    bookings.awakeFromNib();
    // The two windows find each other by these names in the registry; without them a mark set here
    // would not reach the booking list.
    windowRegistry().registerWindow(QStringLiteral("Buchungen"), &bookings);
    windowRegistry().registerWindow(QStringLiteral("Konten"), window.get());
    bookings.show();
    bookings.changeFilter(BuchFilter::MarkedAccount);
    // No account is marked yet, so the filter lets nothing through.
    EXPECT_EQ(bookings.disp().size(), 0);
    window->markRow(1, false);  // Geldkonto 02
    QApplication::processEvents();
    EXPECT_EQ(bookings.disp().size(), 1);

    // Alt-click in "Nach": that account alone, in its kind's filter.
    bookings.changeFilter(BuchFilter::Period);
    ASSERT_EQ(bookings.disp().size(), 2);
    int nach = 0;
    while (nach < int(bookings.columns().size()) && bookings.columns()[size_t(nach)].ident != QLatin1String("Nach")) ++nach;
    // singleClick() works on the current cell. Row 0 is the booking of 3 March, whose "Nach" is
    // account 25.
    bookings.tableView()->setCurrentIndex(bookings.model()->index(0, nach));
    holdOption(true);
    bookings.singleClick();
    holdOption(false);
    EXPECT_EQ(window->aktFilter(), KontoFilter::Contra);
    EXPECT_EQ(tavo.showGeldkonten, 0);
    EXPECT_TRUE(konten().isMarked(at(25)));
    // The mark set on Geldkonto 02 above has been dropped, so one booking is left and not two.
    EXPECT_FALSE(konten().isMarked(at(2)));
    EXPECT_EQ(bookings.aktFilter(), BuchFilter::MarkedAccount);
    EXPECT_EQ(bookings.disp().size(), 1);

    // The booking list is a local and ends with this test, so the registry must let go of it here.
    windowRegistry().registerWindow(QStringLiteral("Buchungen"), nullptr);
    windowRegistry().registerWindow(QStringLiteral("Konten"), nullptr);
}
