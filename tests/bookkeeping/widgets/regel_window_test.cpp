/*
 * Runs the ClRegel list window against a small rule store of rent, insurance and fee, and checks
 * what it shows and what its commands do to the stores. SetUp fixes today's date and the three
 * rules, showList() builds and fills the window, and the tests then select rows, call the window's
 * methods directly and read back the model text, the rule store or the journal. Answers to
 * questions are queued in prompts before the call that asks them. The dialog hook and the Alt
 * state live outside the window, so TearDown resets both.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/recurring/RegelPosting.h"
#include "bookkeeping/widgets/ClEditBuchung.h"
#include "bookkeeping/widgets/ClRegel.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"
#include "support/ModifierKeys.h"
#include "support/Shots.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QBrush>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QWidgetAction>
#include <gtest/gtest.h>
#include <memory>

class RegelWindowTest : public BooksFixture {
protected:
    // The rules are chosen around today, 10 March 2026. Rent is monthly and was last posted on 1
    // February, so its March posting is waiting. Insurance is yearly and was last posted on 15
    // July 2025, so it rests until July 2026. The fee has no last posting at all. Moving the date
    // or these days changes which rows turn red.
    void SetUp() override
    {
        BooksFixture::SetUp();
        konten().createDefaultKonten();
        setToday(QDate(2026, 3, 10));
        rent = addRegel(QStringLiteral("Miete Büro"), day(2080, 1, 1), 0, 80000, day(2026, 2, 1));
        insurance = addRegel(QStringLiteral("Versicherung"), day(2080, 7, 15), 4, 123456, day(2025, 7, 15));
        fee = addRegel(QStringLiteral("Kontogebühr"), day(2026, 3, 31), 5, 995);
        // The assignment replaces the whole bit set, so buchEuro is off for the fee. That is what
        // gives its amount the CHF prefix and makes it the one rule convEuro() has to convert.
        rules().record(fee)->b_bit = uint16_t(buchHaushalt);  // in the second currency, a household booking
        prefSetObject(KEY("SymbolEuro"), Value(QStringLiteral("EUR")));
        prefSetObject(KEY("SymbolCHF"), Value(QStringLiteral("CHF")));
        // Removing "Changed" from the rules makes the changed filter start empty, so
        // FiltersAndSearch finds just the rule it marks itself. The removal through d reaches the
        // stored rule, because the dictionary is used as a handle to it.
        for (int i = 0; i < rules().count(); ++i) {
            Dict d = rules().dict(i);
            d.remove(KEY("Changed"));
        }
        changeFlags().clearAll();
    }
    void TearDown() override
    {
        // The window was built on books(), so it is destroyed before the base fixture takes its
        // data down.
        window.reset();
        // The hook is static and may hold a lambda that captures locals of the finished test by
        // reference, so it must not outlast that test.
        ClRegel::setRegelDialog(nullptr);
        holdOption(false);
        BooksFixture::TearDown();
    }
    BookingStore& rules() { return books().rules(); }
    // Builds the window in the order the tests rely on: set-up by awakeFromNib(), then the list by
    // calcDisp(), then showing it. The pending events are processed so that layout and selection
    // are settled before anything is read.
    void showList()
    {
        window = std::make_unique<ClRegel>(books());
        window->awakeFromNib();
        window->calcDisp(1);
        window->show();
        QApplication::processEvents();
    }
    // The position in columns() doubles as the model's column number, which is how column() and
    // the colour checks use it. An unknown ident gives -1.
    int columnOf(const QString& ident) const
    {
        for (size_t i = 0; i < window->columns().size(); ++i)
            if (window->columns()[i].ident == ident) return int(i);
        return -1;
    }
    QStringList column(const QString& ident) const
    {
        const int c = columnOf(ident);
        QStringList out;
        for (int r = 0; r < window->model()->rowCount(); ++r) out << window->model()->index(r, c).data().toString();
        return out;
    }
    QStringList names() const { return column(QStringLiteral("Name")); }
    // Takes displayed rows, not store indices. The first row replaces the old selection and the
    // later ones are added to it: {0, 2} becomes markRow(0, false) and then markRow(2, true).
    void select(std::initializer_list<int> rows)
    {
        bool first = true;
        for (int r : rows) {
            window->markRow(r, !first);
            first = false;
        }
        QApplication::processEvents();
    }
    // The title must match exactly, down to the single ellipsis character in "Drucken/Exportieren
    // …". The callers use the result directly, so a changed menu text has to be changed in the
    // tests as well.
    QAction* menuItem(const QString& title) const
    {
        auto* menu = childNamed<QMenu>(*window, "contextMenu");
        for (QAction* a : menu->actions())
            if (a->text() == title) return a;
        return nullptr;
    }
    // Sends the signal Qt emits before a menu opens, without opening it. The enabled states can
    // then be brought up to date and read without a popup waiting for input.
    void showMenu()
    {
        auto* menu = childNamed<QMenu>(*window, "contextMenu");
        emit menu->aboutToShow();
    }
    // Setting the text from code does not count as typing in Qt (textEdited stays silent), so the
    // filter is run explicitly.
    void search(const QString& text)
    {
        childNamed<QLineEdit>(*window, "searchField")->setText(text);
        window->searchFilter();
    }

    // Store indices as returned by addRegel(). They are not row numbers: after filtering, sorting
    // or deleting, a rule's row can differ from its index.
    int rent = -1, insurance = -1, fee = -1;
    std::unique_ptr<ClRegel> window;
};

TEST_F(RegelWindowTest, TheColumnsShowTheRulesAndTheWaitingOnesInRed)
{
    // A factor other than 1 would show up in the sum below if it were applied to amounts that are
    // already in the first currency.
    prefSetDouble(KEY("EuroFaktor"), 1.5);
    showList();
    EXPECT_EQ(names(), (QStringList{"Miete Büro", "Versicherung", "Kontogebühr"}));
    auto* filters = childNamed<QComboBox>(*window, "filterPopup");
    EXPECT_EQ(filters->currentText(), "Alle");
    ASSERT_EQ(filters->count(), 5);
    // The popup hides an entry in its list view instead of removing it. That keeps the count at 5
    // and the position of the later entries unchanged, so the row has to be asked for its hidden
    // state.
    auto* items = qobject_cast<QListView*>(filters->view());
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->isRowHidden(3)) << "\"Nicht synchronisierte\" only in a network";
    EXPECT_FALSE(items->isRowHidden(4));
    // Years are shown with two digits, so the final days in 2080 read as 80.
    EXPECT_EQ(column("Datum"), (QStringList{"01.01.80", "15.07.80", "31.03.26"}));
    EXPECT_EQ(column("Wert"), (QStringList{"800,00", "1.234,56", "CHF 9,95"}));
    EXPECT_EQ(column("Haushalt"), (QStringList{" ", " ", "#"}));
    EXPECT_EQ(column("Mwst"), (QStringList{"19", "19", "19"}));
    // The stored interval codes 0, 4 and 5 appear as 1M, 1J and 1x.
    EXPECT_EQ(column("Interval"), (QStringList{"1M", "1J", "1x"}));
    EXPECT_EQ(column("Ausgefuehrt"), (QStringList{"01.02.26", "15.07.25", ""}));
    EXPECT_FALSE(column("Von").first().isEmpty());
    EXPECT_FALSE(column("Nach").first().isEmpty());
    // The rent waits for March; the insurance is due in July, the fee was never posted.
    auto color = [&](int row) {
        // A cell without a colour of its own yields a default brush, which is black, so the
        // comparison with red also works for rows that set nothing.
        return window->model()->index(row, columnOf("Name")).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(color(0), QColor(Qt::red));
    EXPECT_NE(color(1), QColor(Qt::red));
    EXPECT_NE(color(2), QColor(Qt::red));

    // Both marked rules are in the first currency: 80000 + 123456 = 203456, shown as 2.034,56. The
    // fee in the second currency is left out of the selection.
    select({0, 1});
    window->showInfoline();
    const QString info = childNamed<QLabel>(*window, "markInfo")->text();
    EXPECT_TRUE(info.startsWith("Summe: EUR 2.034,56  Markiert: 2    Angezeigt: 3    Alle: 3"))
        << info.toStdString();
    EXPECT_TRUE(window->windowTitle().endsWith(" / Regelmäßige Buchungen")) << window->windowTitle().toStdString();

    // It fits the small screen and can be made smaller.
    EXPECT_LE(window->frameGeometry().width(), 1366);
    EXPECT_LE(window->frameGeometry().height(), 768);
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    select({1});  // the waiting rent shows red
    EXPECT_TRUE(saveShot(window->grab().toImage(), dataFolder(), QStringLiteral("regel-list.png")));
}

TEST_F(RegelWindowTest, FiltersAndSearch)
{
    rules().markBuchChanged(insurance);
    showList();
    // The cases fix the search rules. Upper and lower case are equal, the thousands dot may be
    // left out ("1234,56" finds 1.234,56), and several words must all match the same rule, though
    // in different columns. "gebühr 9,95" therefore finds the fee, while "büro 9,95" finds nothing
    // because its two words belong to different rules.
    struct Case {
        const char* search;
        QStringList shown;
    } cases[] = {
        {"", {"Miete Büro", "Versicherung", "Kontogebühr"}},
        {"miete", {"Miete Büro"}},
        {"1234,56", {"Versicherung"}},
        {"gebühr 9,95", {"Kontogebühr"}},
        {"büro 9,95", {}},
    };
    for (const Case& c : cases) {
        search(QString::fromUtf8(c.search));
        EXPECT_EQ(names(), c.shown) << c.search;
    }
    // The search is emptied first, so the filter results below are not narrowed by the last search
    // text.
    search(QString());
    window->changeFilter(RegelFilter::changed);
    EXPECT_EQ(names(), (QStringList{"Versicherung"}));
    // The deleted fee moves to the deleted filter and drops out of the full list, while its record
    // stays in the store.
    rules().deleteBuchRecord(fee, true);
    window->changeFilter(RegelFilter::deleted);
    EXPECT_EQ(names(), (QStringList{"Kontogebühr"}));
    window->changeFilter(RegelFilter::all);
    EXPECT_EQ(names(), (QStringList{"Miete Büro", "Versicherung"}));
    // Filter 1: the rules of the accounts marked in the accounts list.
    window->changeFilter(RegelFilter::markedKonto);
    // With no account marked, this filter shows an empty list and does not fall back to all rules.
    EXPECT_TRUE(names().isEmpty());
    konten().setMarked(konten().lookup().find(25), true);
    // The filter is already the current one, but the account was marked in the store behind the
    // window's back, so it is chosen again to rebuild the list with the new marking.
    window->changeFilter(RegelFilter::markedKonto);
    EXPECT_EQ(names(), (QStringList{"Miete Büro", "Versicherung"}));
}

TEST_F(RegelWindowTest, HeaderSortKeepsItsColumnAndDirection)
{
    showList();
    // The second argument means ascending. Descending amounts give 123456, 80000, 995 and set
    // sortDirection to 1, while the saved "SortReverse" stays false, so the two values must not be
    // taken for the same flag.
    window->sortRequested(columnOf("Wert"), false);
    EXPECT_EQ(names(), (QStringList{"Versicherung", "Miete Büro", "Kontogebühr"}));
    EXPECT_EQ(rules().table()->sortDirection, 1);
    const Dict base = books().root().value(KEY("RegelBaseDic")).toDict();
    EXPECT_EQ(dicString(base, KEY("SortKey")), "Wert");
    EXPECT_FALSE(dicBool(base, KEY("SortReverse")));
    // Ascending by the final day: the earliest first, and the direction byte cleared.
    window->sortRequested(columnOf("Datum"), true);
    // Sorting goes by the day, not by the displayed text: as text "01.01.80" would come before
    // "31.03.26", but 2026 lies before 2080.
    EXPECT_EQ(names(), (QStringList{"Kontogebühr", "Miete Büro", "Versicherung"}));
    EXPECT_EQ(rules().table()->sortDirection, 0);
    EXPECT_TRUE(window->listChanged());
}

TEST_F(RegelWindowTest, NewAndEditWaitForTheBookingDialogPrintForTheListOutput)
{
    showList();
    select({1});
    showMenu();
    EXPECT_FALSE(window->toolbarItem("New")->isEnabled());
    EXPECT_FALSE(window->toolbarItem("Edit")->isEnabled());
    EXPECT_FALSE(menuItem("Neue regelmäßige Buchung")->isEnabled());
    EXPECT_FALSE(menuItem("Bearbeiten")->isEnabled());
    EXPECT_FALSE(menuItem("Drucken/Exportieren …")->isEnabled());
    EXPECT_TRUE(menuItem("Jetzt buchen")->isEnabled());
    window->editEntry();  // nothing happens without the dialog

    // Collects what the window hands to the dialog hook: the rule's Link and whether it is new.
    // The hook itself changes nothing, so any change in the store comes from the window.
    std::vector<std::pair<Link, bool>> opened;
    ClRegel::setRegelDialog([&](BookingStore& list, Link link, bool isNew) {
        EXPECT_EQ(&list, &rules());
        opened.push_back({link, isNew});
    });
    // The hook was set while the window was already open, so the list, the selection and the menu
    // are run through again before the states are read.
    window->calcDisp(0);
    select({1});
    showMenu();
    EXPECT_TRUE(window->toolbarItem("New")->isEnabled());
    EXPECT_TRUE(window->toolbarItem("Edit")->isEnabled());
    EXPECT_TRUE(menuItem("Bearbeiten")->isEnabled());
    window->editEntry();
    // A double click carries its own row, so it opens the rent in row 0, whereas editEntry() goes
    // by the selection and opened the insurance.
    window->doubleClick(0);
    window->newEntry();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], std::make_pair(rules().linkAt(insurance), false));
    EXPECT_EQ(opened[1], std::make_pair(rules().linkAt(rent), false));
    EXPECT_TRUE(opened[2].second);
    // newEntry() puts the rule into the store before it calls the hook, which is why the count is
    // 4 although no dialog has confirmed anything.
    EXPECT_EQ(rules().count(), 4);
    EXPECT_EQ(rules().record(rules().indexOfLink(opened[2].first))->buch_nr, 0) << "a rule gets no number";
}

TEST_F(RegelWindowTest, DeleteDuplicateAndPostNow)
{
    showList();
    // Delete asks first; Return keeps the rule.
    select({2});
    // Return takes the default button, so this also proves that the default of the delete question
    // is not "Ja".
    prompts.pressReturn();
    window->deleteEntry();
    EXPECT_EQ(names().size(), 3);
    prompts.answer(QStringLiteral("Ja"));
    window->deleteEntry();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(names(), (QStringList{"Miete Büro", "Versicherung"}));
    EXPECT_TRUE(rules().isDeleted(fee)) << "soft: it reaches the other machines";

    // The copy is made with a Link of its own and shown marked alone.
    select({1});
    window->duplizieren();
    EXPECT_EQ(names(), (QStringList{"Miete Büro", "Versicherung", "Versicherung"}));
    EXPECT_EQ(window->selectedRows(), (std::vector<int>{2}));
    // selectedRows() speaks of rows, markedRegeln() of store indices. The two can differ here,
    // because the deleted fee still takes up a place in the store but has no row.
    const std::vector<int> marked = window->markedRegeln();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_NE(rules().linkAt(marked[0]), rules().linkAt(insurance));
    EXPECT_FALSE(rules().dict(marked[0]).contains(KEY("RegelLastBuchDate"))) << "the copy was never posted";

    // "Jetzt buchen" posts the marked rules today.
    select({0, 1});
    window->jetztBuchen();
    ASSERT_EQ(journal().count(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(journal().record(i)->date, day(2026, 3, 10));
    // The unmarked copy in row 2 is cut off, since it is not part of this posting.
    EXPECT_EQ(column("Ausgefuehrt").mid(0, 2), (QStringList{"10.03.26", "10.03.26"}));
    EXPECT_NE(window->model()->index(0, columnOf("Name")).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::red))
        << "posted this month: no longer red";
}

TEST_F(RegelWindowTest, ConvertingToEuroAsksAndDividesOnce)
{
    // With 2.0 the fee gives 995 / 2 = 497.5, which makes the rounding visible: the expected
    // result is 498.
    prefSetDouble(KEY("EuroFaktor"), 2.0);
    showList();
    select({0, 2});
    // The first run is declined by the default button and must leave the amount at 995. The second
    // run confirms and converts.
    prompts.pressReturn();
    window->convEuro();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].defaultButton(), "Abbrechen");
    EXPECT_EQ(rules().record(fee)->wert_brutto, 995);
    prompts.answer(QStringLiteral("Umrechnen"));
    window->convEuro();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(rules().record(fee)->wert_brutto, 498) << "9.95 / 2, half away from zero";
    // The bit records that the amount is now in the first currency. It is what keeps a rule from
    // being divided again, and with it the CHF prefix disappears from the list.
    EXPECT_TRUE(rules().record(fee)->b_bit & buchEuro);
    EXPECT_EQ(rules().record(rent)->wert_brutto, 80000) << "already in the first currency";
    EXPECT_EQ(column("Wert")[2], "4,98");
}

// A posting run shows its postings in the window on screen.
TEST_F(RegelWindowTest, APostingRunRedisplaysTheWindow)
{
    showList();
    prompts.pressReturn();  // the fee's last month: keep it
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 3, 1), day(2026, 3, 31)), 0);
    EXPECT_TRUE(prompts.done());
    // The test does not call calcDisp() after the run, so the new dates show that the posting run
    // refreshed the window itself. Rent is posted for 1 March and the fee for its final day 31
    // March; the insurance is not due in that range.
    EXPECT_EQ(column("Ausgefuehrt"), (QStringList{"01.03.26", "15.07.25", "31.03.26"}));
}

// Alt-click on an account shows the rules of that account alone.
TEST_F(RegelWindowTest, AltClickOnAnAccountShowsItsRules)
{
    // The fee gets another contra account than the other two rules, so that filtering by account
    // 25 has something to leave out.
    rules().record(fee)->gegenLinkNew = 26;
    showList();
    const int nach = columnOf("Nach");
    // singleClick() takes no position and works from the table's current cell, so that cell has to
    // be set before the call.
    window->tableView()->setCurrentIndex(window->model()->index(0, nach));
    window->singleClick();  // without Alt nothing happens
    EXPECT_EQ(window->aktFilter(), RegelFilter::all);

    holdOption(true);
    window->tableView()->setCurrentIndex(window->model()->index(0, nach));
    window->singleClick();
    holdOption(false);
    EXPECT_EQ(window->aktFilter(), RegelFilter::markedKonto);
    EXPECT_EQ(names(), (QStringList{"Miete Büro", "Versicherung"}));
    // Counts the marks over the whole store, because the filter shows the rules of all marked
    // accounts and a second mark would widen the list.
    int marked = 0;
    for (int i = 0; i < konten().count(); ++i) marked += konten().isMarked(i) ? 1 : 0;
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(konten().isMarked(konten().lookup().find(25)));
    EXPECT_EQ(tavo.showGeldkonten, 0) << "a contra account";
    // The default passed here is true, so false proves that the preference was really written.
    EXPECT_FALSE(prefBool(KEY("ShowGeldkonten"), true));
}

// The company start's interface "Regel" builds the one window of the run.
TEST_F(RegelWindowTest, TheInterfaceBuildsTheWindowOnce)
{
    installRegelWindow(books());
    const QList<QObject*> made = buildInterface(QStringLiteral("Regel"), nullptr);
    ASSERT_EQ(made.size(), 1);
    // The window was built without a parent, so the test has to own it.
    std::unique_ptr<ClRegel> built(qobject_cast<ClRegel*>(made.front()));
    ASSERT_TRUE(built);
    EXPECT_EQ(ClRegel::adr4c(), built.get());
    EXPECT_EQ(windowRegistry().window(QStringLiteral("Regel")), built.get());
    EXPECT_TRUE(buildInterface(QStringLiteral("Regel"), nullptr).isEmpty()) << "a later start finds it";
    built->calcDisp(0);
    EXPECT_EQ(built->model()->rowCount(), 3);
    // Destroying the window must clear the static pointer too, otherwise adr4c() would hand out a
    // dead object.
    built.reset();
    EXPECT_EQ(ClRegel::adr4c(), nullptr);
}

TEST_F(RegelWindowTest, ARuleIsEditedInTheBookingDialogWithItsIntervalAndLastPosting)
{
    // The last argument puts the booking dialog into its form for rules, which swaps the number
    // and reminder fields for the interval. isVisibleTo() is used because the dialog is not on
    // screen yet, and isVisible() would be false for all its fields.
    ClEditBuchung dialog(books(), nullptr, true);
    EXPECT_FALSE(dialog.nrField->isVisibleTo(&dialog)) << "a rule has no number of its own";
    EXPECT_FALSE(dialog.remindCheck->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.intervalPopup->isVisibleTo(&dialog));
    // Queued before openBuchung(), since that call does not return until the dialog is closed. The
    // handler plays the user and ends it with OK.
    prompts.inDialogOf<ClEditBuchung>([](ClEditBuchung& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Regelmäßige Buchung editieren"));
        EXPECT_EQ(d.intervalPopup->currentText(), QStringLiteral("1M"));
        EXPECT_EQ(d.lastBuchDate->date(), QDate(2026, 2, 1));
        d.intervalPopup->setCurrentIndex(d.intervalPopup->findText(QStringLiteral("3M")));
        d.lastBuchDate->setDate(QDate(2026, 3, 1));
        childNamed<QPushButton>(d, "okButton")->click();
    });
    // The Link identifies the rule across the edit. Its index is looked up again afterwards
    // instead of trusting that the rule kept its place.
    const Link link = rules().linkAt(rent);
    EXPECT_FALSE(dialog.openBuchung(rent, -1, false));
    EXPECT_TRUE(prompts.done());
    const int at = rules().indexOfLink(link);
    ASSERT_GE(at, 0);
    // Code 2 is the stored form of the chosen "3M".
    EXPECT_EQ(rules().record(at)->interval, 2);
    EXPECT_EQ(dicLong(rules().dict(at), KEY("RegelLastBuchDate")), day(2026, 3, 1));
    EXPECT_EQ(books().bookings().count(), 0) << "editing a rule books nothing";
}
