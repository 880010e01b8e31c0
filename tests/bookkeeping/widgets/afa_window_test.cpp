/*
 * Drives the asset window ClAfa and its dialog ClEditAfA against the books of BooksFixture. Three
 * assets are put into the store before each test, and most tests then build the window over those
 * same books, act through its rows, menu or dialog, and compare the shown text and the stored
 * records. Answers to a dialog or message are queued in prompts before the call that opens it,
 * because the dialog is worked through inside that call. The last test has the interface builder
 * make the window instead and checks its registration.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/widgets/ClAfa.h"
#include "bookkeeping/widgets/ClEditAfA.h"
#include "core/messages/MessageBoxes.h"
#include "core/units/Currency.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"
#include "support/DialogFit.h"
#include "support/Shots.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>
#include <memory>

class AfaWindowTest : public BooksFixture {
protected:
    void SetUp() override
    {
        // The books come from the base fixture, so it has to be set up before the accounts and
        // assets are added.
        BooksFixture::SetUp();
        konten().createDefaultKonten();
        // Pins the current day, which a new asset takes as its purchase date; the dialog test
        // expects exactly this date.
        setToday(QDate(2026, 3, 10));
        // Prices are net cents and VAT rates are hundredths of a percent: 500000 at 1900 is
        // 5.000,00 at 19 %, which the list shows with 950,00 VAT.
        drehbank = addAfa(QStringLiteral("Drehbank"), day(2024, 1, 15), 5, 500000, 1900);
        laptop = addAfa(QStringLiteral("Laptop"), day(2025, 6, 1), 3, 150000, 1900);
        regal = addAfa(QStringLiteral("Regal"), day(2025, 7, 1), 10, 30000, 700);
        // Drops the marks left by the set-up, so that a change seen later comes from the test
        // itself.
        for (int i = 0; i < afa().count(); ++i) afa().dict(i).remove(KEY("Changed"));
        changeFlags().clearAll();
    }
    void TearDown() override
    {
        // The window was built on the fixture's books, so it goes before the fixture is torn down.
        window.reset();
        // The printer is a static hook that outlives a test. Left set, it would keep a lambda
        // holding a reference to a local list that is gone.
        ClAfa::setReportPrinter(nullptr);
        BooksFixture::TearDown();
    }
    AfaStore& afa() { return books().afa(); }
    // Fills a new record directly, without the dialog and its checks, and returns its index in the
    // store. That index is also what the report printer is expected to receive.
    int addAfa(const QString& name, uint16_t kauf, int jahre, int64_t netto, int16_t mwst)
    {
        const int i = afa().newAfaRecord(nullptr, nullptr, true);
        AfaRecord* r = afa().record(i);
        r->kaufdatum = kauf;
        r->jahre = jahre;
        r->nettopreis = netto;
        r->mwst = mwst;
        Dict d = afa().dict(i);
        dicSetString(d, KEY("Name"), name);
        dicSetString(d, KEY("GeldName"), name);
        // Gives Regal the text "AfA Regal", which is where the search for "afa reg" finds its
        // match when case is ignored; the bare name does not contain it.
        dicSetString(d, KEY("GegenName"), QStringLiteral("AfA ") + name);
        return i;
    }
    // Not part of SetUp, because the interface test needs a start without a window. The pending
    // events are handled before returning, so checks see the window as shown.
    void showList()
    {
        window = std::make_unique<ClAfa>(books());
        window->awakeFromNib();
        window->calcDisp(1);
        window->show();
        QApplication::processEvents();
    }
    // Looks a column up by its ident, so the tests do not depend on the column order; -1 means
    // there is no such column.
    int columnOf(const QString& ident) const
    {
        for (size_t i = 0; i < window->columns().size(); ++i)
            if (window->columns()[i].ident == ident) return int(i);
        return -1;
    }
    // Reads the display text through the model, row by row as listed, so the result reflects the
    // current sorting and filter and not the order in the store.
    QStringList column(const QString& ident) const
    {
        const int c = columnOf(ident);
        QStringList out;
        for (int r = 0; r < window->model()->rowCount(); ++r) out << window->model()->index(r, c).data().toString();
        return out;
    }
    // Compares the whole title, including the ellipsis, and returns null when nothing matches, so
    // the caller has to assert before using the action.
    QAction* menuItem(const QString& title) const
    {
        for (QAction* a : childNamed<QMenu>(*window, "contextMenu")->actions())
            if (a->text() == title) return a;
        return nullptr;
    }
    // Imitates typing. QLineEdit::setText() clears the modified flag and does not emit
    // editingFinished, so the flag is set after the text and the signal is sent by hand; the other
    // order would lose the flag.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        field->setModified(true);
        emit field->editingFinished();
    }
    // click() does nothing on a disabled button, so a press without effect can also mean that the
    // button was off.
    static void press(QWidget& w, const char* name) { childNamed<QPushButton>(w, name)->click(); }

    int drehbank = -1, laptop = -1, regal = -1;
    std::unique_ptr<ClAfa> window;
};

TEST_F(AfaWindowTest, TheListShowsTheAssetsWithTheirComputedColumns)
{
    showList();
    EXPECT_EQ(window->windowTitle(), afaWindowTitle(false));
    EXPECT_NE(window->findChild<QToolBar*>(QStringLiteral("AfaToolbar")), nullptr);
    EXPECT_EQ(column("Name"), (QStringList{"Drehbank", "Laptop", "Regal"}));
    EXPECT_EQ(column("Nettopreis"), (QStringList{"5.000,00", "1.500,00", "300,00"}));
    // VAT is net times rate: 150000 cents at 19 % give 285,00, and 30000 cents at 7 % give 21,00.
    EXPECT_EQ(column("Mwstbetrag"), (QStringList{"950,00", "285,00", "21,00"}));
    EXPECT_EQ(column("Jahre"), (QStringList{"5", "3", "10"}));
    EXPECT_EQ(column("Datum").front(), QStringLiteral("15.01.24"));
    for (const char* ident : {"Datum", "Name", "Nettopreis", "Mwstbetrag", "Jahre", "Remark"})
        EXPECT_GE(columnOf(QString::fromLatin1(ident)), 0) << ident;
    auto* filters = childNamed<QComboBox>(*window, "filterPopup");
    ASSERT_EQ(filters->count(), 4);
    auto* items = qobject_cast<QListView*>(filters->view());
    ASSERT_NE(items, nullptr);
    // The entry is hidden in the pop-up's list and not removed, so the count stays 4 and the
    // positions after it do not shift.
    EXPECT_TRUE(items->isRowHidden(2)) << "\"Nicht synchronisierte\" only in a network";

    // Sorted by the VAT column, ascending, then descending.
    window->sortRequested(columnOf("Mwstbetrag"), true);
    EXPECT_EQ(column("Name"), (QStringList{"Regal", "Laptop", "Drehbank"}));
    window->sortRequested(columnOf("Mwstbetrag"), false);
    EXPECT_EQ(column("Name"), (QStringList{"Drehbank", "Laptop", "Regal"}));
    EXPECT_TRUE(window->windowTitle().startsWith("* ")) << "a sort is a change of the list";

    childNamed<QLineEdit>(*window, "searchField")->setText(QStringLiteral("afa reg"));
    window->searchFilter();
    EXPECT_EQ(column("Name"), QStringList{"Regal"});
    // The filter is lifted again, since the marking below needs more than the one row found.
    childNamed<QLineEdit>(*window, "searchField")->clear();
    window->searchFilter();

    window->markRow(0, false);
    // The first call starts the selection and this one adds to it. After the descending sort the
    // rows are Drehbank and Laptop, so the net sum is 5.000,00 + 1.500,00 = 6.500,00.
    window->markRow(1, true);
    QApplication::processEvents();
    EXPECT_EQ(childNamed<QLabel>(*window, "markInfo")->text(),
              QStringLiteral("Summe: %1 6.500,00   Markiert: 2    Angezeigt: 3    Alle: 3").arg(currencySymbol(1)));

    window->resize(1366, 700);
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(window->grab().toImage(), dataFolder(), QStringLiteral("afa-list.png")));
    // The height of 700 plus the window frame must still fit a screen 768 pixels high.
    EXPECT_LE(window->frameGeometry().height(), 768);
    window->resize(700, 400);
    QApplication::processEvents();
    // Qt does not shrink a window below its minimum size, so this fails as soon as the contents
    // demand more than 700 pixels.
    EXPECT_LE(window->width(), 700) << "it can be made smaller";
}

TEST_F(AfaWindowTest, PrintingWaitsForTheReportPrinter)
{
    showList();
    window->markRow(1, false);
    QApplication::processEvents();
    // The menu is not popped up; sending the signal by hand is enough to bring the state of its
    // items up to date.
    emit childNamed<QMenu>(*window, "contextMenu")->aboutToShow();
    QAction* item = menuItem(QStringLiteral("AfA-Tabelle drucken …"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled()) << "no printer yet";
    QList<int> printed;
    ClAfa::setReportPrinter([&printed](const QList<int>& marked) {
        printed = marked;
        return 0;
    });
    // The state follows the printer at the next opening, hence the second signal. The action
    // fetched before is used again, so the menu has to keep its actions between openings.
    emit childNamed<QMenu>(*window, "contextMenu")->aboutToShow();
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(printed, QList<int>{laptop});
}

TEST_F(AfaWindowTest, ANewAssetIsCheckedSavedAndSetUpOnce)
{
    showList();
    // Queued first and run when newEntry() opens the dialog. Each press of OK reports one missing
    // entry, in the order description, price, period, and the script supplies it before pressing
    // again.
    prompts.inDialogOf<ClEditAfA>([this](ClEditAfA& d) {
        EXPECT_TRUE(d.kontenAnlegenButton->isEnabled());
        EXPECT_EQ(d.kaufdatumField->date(), QDate(2026, 3, 10));
        EXPECT_EQ(d.vonKontoPopup->currentText(), QStringLiteral("Geldkonto 01"));
        // Nothing typed yet: the first check keeps the dialog open.
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prompts.shown.back().text, boxText("|Beschreibung fehlt"));
        d.nameField->setText(QStringLiteral("Fräsmaschine"));
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_EQ(prompts.shown.back().text, boxText("|Kaufpreis fehlt"));
        // Entering the gross works back at 19 %: 11900 / 1,19 = 10000 net, which leaves 1900 VAT.
        // The fields show amounts without the thousands point.
        type(d.bruttoField, QStringLiteral("11.900,00"));
        EXPECT_EQ(d.nettoField->text(), QStringLiteral("10000,00"));
        EXPECT_EQ(d.mwstBetragField->text(), QStringLiteral("1900,00"));
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_EQ(prompts.shown.back().text, boxText("|Abschreibungszeitraum fehlt"));
        // Deliberately above the limit: the stored record is expected to hold 20 years.
        d.jahreField->setText(QStringLiteral("25"));
        d.kaufdatumField->setDate(QDate(2025, 1, 20));
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("afa-dialog.png")));
        EXPECT_LE(d.width(), 1366);
        EXPECT_LE(d.height(), 700);
        EXPECT_GT(dialogfit::expectNoFieldCutOff(d), 10);
        // Made small, the fields scroll and the exit buttons stay in view.
        const QSize was = d.size();
        d.resize(480, 360);
        QApplication::processEvents();
        // Equality shows that the dialog's minimum size is no larger than this.
        EXPECT_EQ(d.size(), QSize(480, 360));
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("afa-dialog-small.png")));
        for (const char* b : {"okButton", "cancelButton"}) {
            auto* button = childNamed<QPushButton>(d, b);
            // The button may sit inside nested containers, so its corner is mapped into dialog
            // coordinates first; it must lie wholly inside the dialog.
            EXPECT_TRUE(d.rect().contains(QRect(button->mapTo(&d, QPoint(0, 0)), button->size()))) << b;
        }
        d.resize(was);
        QApplication::processEvents();
        // This button does the work of OK as well: the entry is stored and the dialog closes.
        press(d, "kontenAnlegenButton");
        EXPECT_FALSE(d.isVisible());
    });
    window->newEntry();
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(afa().count(), 4);
    const AfaRecord* r = afa().record(3);
    EXPECT_EQ(r->jahre, 20) << "cut to 20 years";
    EXPECT_EQ(r->nettopreis, 1000000);
    // Records that the set-up was done; on reopening, the button for it is expected to be
    // disabled.
    EXPECT_EQ(r->angelegt, 1);
    EXPECT_FALSE(afa().dict(3).contains(KEY("OpenDialog")));
    EXPECT_EQ(dicString(afa().dict(3), KEY("GeldName")), "Fräsmaschine");
    EXPECT_EQ(books().rules().count(), 1);
    EXPECT_EQ(journal().count(), 3);
    // 20 years are 240 months. With January 2025 as the first, the last falls in December 2044, on
    // the same day of the month as the purchase.
    EXPECT_EQ(qdateOfDayNumber(books().rules().record(0)->date), QDate(2044, 12, 20));
    EXPECT_EQ(column("Name").size(), 4);

    // Opened again: the set-up is not offered twice; Cancel of an existing entry keeps it.
    prompts.inDialogOf<ClEditAfA>([](ClEditAfA& d) {
        EXPECT_FALSE(d.kontenAnlegenButton->isEnabled());
        EXPECT_EQ(d.jahreField->text(), QStringLiteral("20"));
        press(d, "cancelButton");
    });
    window->openAfa(3, -1, false);
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(afa().count(), 4);

    // Cancel of a new one removes it for good.
    prompts.inDialogOf<ClEditAfA>([](ClEditAfA& d) { press(d, "cancelButton"); });
    window->newEntry();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(afa().count(), 4);
}

TEST_F(AfaWindowTest, TheInterfaceBuildsTheWindowOnce)
{
    installAfaWindow(books());
    const QList<QObject*> made = buildInterface(QStringLiteral("AfA"), nullptr);
    ASSERT_EQ(made.size(), 1);
    // Built without a parent, the window belongs to the test, and the unique_ptr deletes it even
    // if a later assertion ends the test.
    std::unique_ptr<ClAfa> built(qobject_cast<ClAfa*>(made.front()));
    ASSERT_TRUE(built);
    EXPECT_EQ(ClAfa::adr4c(), built.get());
    EXPECT_EQ(windowRegistry().window(QStringLiteral("AfA")), built.get());
    EXPECT_TRUE(buildInterface(QStringLiteral("AfA"), nullptr).isEmpty()) << "a later start finds it";
    built->calcDisp(0);
    EXPECT_EQ(built->model()->rowCount(), 3);
    built.reset();
    // Clears the registry entry, so that no later lookup is handed the deleted window.
    windowRegistry().registerWindow(QStringLiteral("AfA"), nullptr);
    EXPECT_EQ(ClAfa::adr4c(), nullptr);
}
