/*
 * Drives a list window over 300 generated records and checks that the table, the store and the
 * saved column and font settings agree after what a user does. The tests act through the real
 * widgets or call the list directly, then read the result back from the model, the store and the
 * info line. Questions and the column choice are answered by the fixture's prompts and chooser,
 * which have to be set before the call that asks. Rows count what is shown and store positions
 * count the records, so the two part as soon as a filter hides something.
 */
#include "framework/widgets/TestList.h"
#include "support/Children.h"
#include "framework/widgets/RecordTableModel.h"
#include "framework/list/ColumnSettings.h"
#include "framework/list/ListFont.h"
#include "core/access/PrefAccess.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ToolbarItems.h"
#include "framework/widgets/ClEditor.h"
#include "framework/widgets/ClMyTextView.h"
#include "framework/widgets/HeaderMenu.h"
#include "support/ModifierKeys.h"
#include "support/Shots.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {
// Warnings of the model tester (and Qt's own) fail the test that caused them.
QStringList& qtWarnings()
{
    // A Qt message handler is a plain function pointer and can't capture anything, so the messages
    // go to this static list. It outlives a single test and has to be cleared before use.
    static QStringList w;
    return w;
}
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type != QtDebugMsg && type != QtInfoMsg) qtWarnings() << msg;
}

std::vector<QString> columnTexts(const ClBase& list, int column)
{
    std::vector<QString> out;
    for (int r = 0; r < list.model()->rowCount(); ++r)
        out.push_back(list.model()->index(r, column).data().toString());
    return out;
}
} // namespace

using ListWindowTest = ListWindowFixture;

TEST_F(ListWindowTest, GrabbedWindowShowsRowsInfoLineAndToolbar)
{
    EXPECT_EQ(list->model()->rowCount(), 300);
    EXPECT_EQ(childNamed<QLabel>(*list, "markInfo")->text(), QStringLiteral("Markiert: 0    Angezeigt: 300    Alle: 300"));
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("Adler 0"));
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(list->model()->index(2, 4).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(list->shownToolbarItems(),
              (QStringList{"New", "Edit", "Delete", "FilterPopup", "ActionMenu", "Searchfield", "Font", "Color", "Print"}));
    EXPECT_EQ(list->toolbarItem(QStringLiteral("New"))->text(), QStringLiteral("Neu"));
    EXPECT_FALSE(list->toolbarItem(QStringLiteral("Edit"))->isEnabled());  // nothing selected
    // The Link column shows only with the Debug switch.
    EXPECT_TRUE(list->tableView()->isColumnHidden(4));
    const QImage shot = list->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString path = QDir::temp().filePath(QStringLiteral("tavolin-list-window.png"));
    EXPECT_TRUE(shot.save(path));
    // The image counts device pixels and the widget logical ones, so this equality holds for a
    // pixel ratio of 1.
    EXPECT_EQ(shot.size(), list->size());
}

// Runs the operations that insert, remove, move or hide rows one after another while the tester
// listens to the model's signals. A change that the model announces wrongly comes out as a
// warning, which fails the test at the end.
TEST_F(ListWindowTest, TheModelPassesTheItemModelTesterThroughEveryChange)
{
    qtWarnings().clear();
    // The handler is global to the process, so the previous one is kept and put back. The inner
    // block destroys the tester before that, while the collector is still in place.
    const QtMessageHandler old = qInstallMessageHandler(collectWarnings);
    {
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        childNamed<QLineEdit>(*list, "searchField")->setText(QStringLiteral("Berlin"));
        list->searchFilter();
        list->changeFilter(1);
        list->filter_all();
        list->sortRequested(1, true);
        list->newEntry();
        store->removeAt(5);  // as sync would: the window follows by itself
        list->acceptDrop({store->linkAt(0), store->linkAt(1)}, 10);
        list->setColumn(list->fillColumnArray());
    }
    qInstallMessageHandler(old);
    EXPECT_TRUE(qtWarnings().isEmpty()) << qtWarnings().join(QLatin1Char('\n')).toStdString();
    // 300 + 1 from newEntry - 1 from removeAt = 300; the drop moves records and adds none.
    EXPECT_EQ(list->model()->rowCount(), 300);
}

TEST_F(ListWindowTest, HeaderClicksSortAndTheSelectionFollowsItsRecords)
{
    QHeaderView* header = list->tableView()->horizontalHeader();
    // Select two records by the view, as the user does.
    list->tableView()->selectionModel()->select(list->model()->index(5, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->tableView()->selectionModel()->select(list->model()->index(7, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The names are read before the first header click, because sorting puts other records in rows
    // 5 and 7.
    const QString a = nameAt(5), b = nameAt(7);
    EXPECT_TRUE(store->isMarked(5));
    EXPECT_TRUE(store->isMarked(7));
    EXPECT_EQ(childNamed<QLabel>(*list, "markInfo")->text(), QStringLiteral("Markiert: 2    Angezeigt: 300    Alle: 300"));

    // Ten pixels in from the section's left edge, since a press on the border itself would start a
    // column resize and not a sort.
    const QPoint nameHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    std::vector<QString> names = columnTexts(*list, 1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Read before the second click turns the indicator round. The check for descending names
    // depends on it.
    const bool firstAscending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    names = columnTexts(*list, 1);
    if (firstAscending) { EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend())); }
    // The same two records are selected at their new rows.
    std::vector<QString> selected;
    for (int row : list->selectedRows()) selected.push_back(nameAt(row));
    std::sort(selected.begin(), selected.end());
    std::vector<QString> expected{a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected);
    EXPECT_EQ(childNamed<QLabel>(*list, "markInfo")->text(), QStringLiteral("Markiert: 2    Angezeigt: 300    Alle: 300"));
    list->scrollToTop(list->selectedRows().front());
    QApplication::processEvents();
    EXPECT_TRUE(list->grab().save(QDir::temp().filePath(QStringLiteral("tavolin-list-window-sorted.png"))));
    // The store's order is the shown order, and every Link is found at its place.
    for (int i = 0; i < store->count(); ++i) EXPECT_EQ(store->indexOfLink(store->linkAt(i)), i);
}

// Marks belong to the records, the selection to the table's rows. A filter change has to rebuild
// the selection from the marks of the records shown and must not drop the marks of the hidden
// ones.
TEST_F(ListWindowTest, MarksBringTheSelectionBackAfterAFilterChange)
{
    // Records 3 and 10 are inactive (every seventh from 3): mark 3, 4 and 10.
    for (int row : {3, 4, 10})
        list->tableView()->selectionModel()->select(list->model()->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->changeFilter(1);
    // Inactive are positions 3, 10, ..., 297, and (297 - 3) / 7 + 1 = 43.
    EXPECT_EQ(list->model()->rowCount(), 43);
    EXPECT_EQ(list->selectedRows(), (std::vector<int>{0, 1}));  // 3 and 10 are rows 0 and 1 here
    EXPECT_TRUE(store->isMarked(4));                             // hidden, and still marked
    list->changeFilter(0);
    EXPECT_EQ(list->selectedRows(), (std::vector<int>{3, 4, 10}));
    EXPECT_EQ(list->state().markedIndices(), (std::vector<int>{3, 4, 10}));
}

// The keys go to the table, and the counters of the list window show whether they were passed on.
// Return and Enter are different keys here: together they must give one edit and one take.
TEST_F(ListWindowTest, KeysOfTheTableReachTheListWindow)
{
    ClTableView* t = list->tableView();
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Return);
    QTest::keyClick(t, Qt::Key_Enter);
    QTest::keyClick(t, Qt::Key_Delete);
    QTest::keyClick(t, Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClick(t, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(t, Qt::Key_Insert);  // acts at key-up
    EXPECT_EQ(list->edits, 1);
    EXPECT_EQ(list->takes, 1);
    EXPECT_EQ(list->deletes, 2);
    EXPECT_EQ(list->news, 2);
    // 300 + 2 records, one for Ctrl+N and one for Insert. The two delete keys raised their counter
    // but took no record away.
    EXPECT_EQ(store->count(), 302);

    // Type-ahead: letters search, Backspace takes one back, Escape shows all again.
    QTest::keyClick(t, Qt::Key_M);
    // keyClick makes its text from the key code and knows only ASCII there, so the ü is sent with
    // its text spelled out.
    QTest::sendKeyEvent(QTest::Click, t, Qt::Key_Udiaeresis, QStringLiteral("ü"), Qt::NoModifier);
    QTest::keyClick(t, Qt::Key_N);
    EXPECT_EQ(list->searchstring(), QStringLiteral("mün"));
    EXPECT_EQ(childNamed<QLineEdit>(*list, "searchField")->text(), QStringLiteral("mün"));
    EXPECT_EQ(list->model()->rowCount(), 60);
    EXPECT_EQ(list->selectedRows(), (std::vector<int>{0}));
    QTest::keyClick(t, Qt::Key_Backspace);
    EXPECT_EQ(list->searchstring(), QStringLiteral("mü"));
    QTest::keyClick(t, Qt::Key_Escape);
    EXPECT_TRUE(list->searchstring().isEmpty());
    EXPECT_EQ(list->model()->rowCount(), 302);
}

// The cases run in order, each from the selection the one before has left. Home leaves row 0, so
// Shift+End stretches it to rows 0 to 299; End then leaves only row 299, from where Shift+Home
// stretches back to 0. Moving a case changes what the next one must give.
TEST_F(ListWindowTest, EndAndHomeGoToTheLastAndFirstRow)
{
    ClTableView* t = list->tableView();
    t->setFocus();
    list->markRow(5, false);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int first, last;  // the rows selected after it
    } cases[] = {{Qt::Key_End, Qt::NoModifier, 299, 299},
                 {Qt::Key_Home, Qt::NoModifier, 0, 0},
                 {Qt::Key_End, Qt::ShiftModifier, 0, 299},
                 {Qt::Key_End, Qt::NoModifier, 299, 299},
                 {Qt::Key_Home, Qt::ShiftModifier, 0, 299}};
    for (const Case& c : cases) {
        QTest::keyClick(t, c.key, c.modifiers);
        const std::vector<int> rows = list->selectedRows();
        ASSERT_FALSE(rows.empty()) << int(c.key);
        EXPECT_EQ(rows.front(), c.first) << int(c.key) << " " << int(c.modifiers);
        EXPECT_EQ(rows.back(), c.last) << int(c.key) << " " << int(c.modifiers);
        // First and last row alone would let a gap pass. The count rules it out: 299 - 0 + 1 = 300
        // rows with Shift, one row without.
        EXPECT_EQ(rows.size(), size_t(c.last - c.first + 1));
        // The row the key went to is the current one, in view, and the marks follow the selection.
        const int target = c.key == Qt::Key_End ? 299 : 0;
        EXPECT_EQ(t->currentIndex().row(), target);
        EXPECT_TRUE(t->viewport()->rect().intersects(t->visualRect(t->currentIndex())));
        EXPECT_EQ(list->state().markedRows(), rows);
    }
    // In a filtered list the last row shown.
    list->setFilter(1);
    const int shown = list->model()->rowCount();
    ASSERT_GT(shown, 1);
    QTest::keyClick(t, Qt::Key_End);
    EXPECT_EQ(list->selectedRows(), std::vector<int>{shown - 1});
    EXPECT_TRUE(dicBool(list->state().recordAt(shown - 1), KEY("Inaktiv")));
}

TEST_F(ListWindowTest, ToolbarItemsShowTheThemesPicturesAndPrintWaitsForAListThatPrints)
{
    // Duplicate is not among the toolbar items shown at the start, yet toolbarItem has to find it,
    // and with its picture.
    const struct {
        const char* item;
        const char* icon;
    } pictures[] = {{"New", "list-add"},           {"Edit", "document-properties"},
                    {"Duplicate", "edit-copy"},     {"Delete", "edit-delete"},
                    {"Color", "preferences-desktop-theme"}, {"Font", "preferences-desktop-font"},
                    {"Print", "document-print"}};
    for (const auto& p : pictures) {
        QWidgetAction* item = list->toolbarItem(QString::fromLatin1(p.item));
        ASSERT_NE(item, nullptr) << p.item;
        EXPECT_EQ(item->icon().name(), QString::fromLatin1(p.icon)) << p.item;
        EXPECT_FALSE(item->icon().pixmap(24).isNull()) << p.item;
    }
    EXPECT_EQ(childNamed<QToolButton>(*list, "functionPopup")->icon().name(), QStringLiteral("emblem-system"));
    EXPECT_TRUE(saveShot(list->findChild<QToolBar*>()->grab().toImage(), dataFolder(), QStringLiteral("list-toolbar.png")));

    // A list without list output does not offer to print.
    EXPECT_FALSE(list->toolbarItem(QStringLiteral("Print"))->isEnabled());
    // Overriding printsList is what enables the Print item; print() then just counts. The window
    // uses the fixture's store and is a local, so it is gone before the fixture is taken down.
    class PrintingList : public TestList {
    public:
        using TestList::TestList;
        bool printsList() const override { return true; }
        void print() override { ++prints; }
        int prints = 0;
    } printing(*store);
    printing.awakeFromNib();
    QWidgetAction* print = printing.toolbarItem(QStringLiteral("Print"));
    ASSERT_TRUE(print->isEnabled());
    print->trigger();
    EXPECT_EQ(printing.prints, 1);
}

// One key press is one point, with a floor at 6: 7 + 1 = 8, then four times minus gives 7, 6, 6,
// 6.
TEST_F(ListWindowTest, CommandPlusAndMinusChangeTheListFontDownToSixPoints)
{
    ClTableView* t = list->tableView();
    QFont f = t->font();
    f.setPointSizeF(7);
    t->changeFont(f);
    QTest::keyClick(t, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(listFont(QStringLiteral("Testliste"), QFont()).pointSizeF(), 8);
    for (int i = 0; i < 4; ++i) QTest::keyClick(t, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(listFont(QStringLiteral("Testliste"), QFont()).pointSizeF(), 6);
    EXPECT_DOUBLE_EQ(t->font().pointSizeF(), 6);
    EXPECT_EQ(list->selectedRows(), (std::vector<int>{0}));  // recalculated, row 0 selected
    // Two text lines per row give rows twice as high (plus their margins).
    const int one = t->verticalHeader()->defaultSectionSize();
    list->setRowLines(2);
    EXPECT_EQ(t->verticalHeader()->defaultSectionSize(), listRowHeight(t->font(), 2));
    EXPECT_GT(t->verticalHeader()->defaultSectionSize(), one);
    list->setRowLines(0);
    EXPECT_EQ(t->verticalHeader()->defaultSectionSize(), one);
}

// The application's menu is one object for its list windows, and headerContextMenu ties it to the
// list passed in. The entries count by position: action 0 manages the columns, action 1 removes
// the colour.
TEST_F(ListWindowTest, HeaderMenuItemsActOnTheListThatAskedForIt)
{
    // As the interface builders give the application its menu.
    QMenu shared;
    shared.addAction(QStringLiteral("Spalten verwalten …"));
    shared.addAction(QStringLiteral("Spaltenfarbe entfernen"));
    clApp->headerContextMenuOutlet = &shared;
    QMenu* menu = headerContextMenu(list.get());
    EXPECT_EQ(menu, &shared);

    // toDict() hands out the dictionary itself, so set() changes the chooser's array even through
    // a const Value. Activ at 0 is what hides the column afterwards.
    chooser.change = [](Array& columns) {
        for (const Value& v : columns)
            if (dicString(v.toDict(), KEY("Ident")) == QLatin1String("Ort")) v.toDict().set(KEY("Activ"), Value::int64(0));
    };
    menu->actions().at(0)->trigger();
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(chooser.lastModule, QStringLiteral("Testliste"));
    EXPECT_TRUE(list->tableView()->isColumnHidden(2));

    // A colour of the Name column, then item 1 takes it away again.
    Array columns = prefArray(columnArrayKey(QStringLiteral("Testliste")));
    for (const Value& v : columns)
        if (dicString(v.toDict(), KEY("Ident")) == QLatin1String("Name")) v.toDict().set(KEY("Color"), Value(Color{1, 1, 0, 1}));
    list->setColumn(columns);
    // The parts of a Color run from 0 to 1: {1, 1, 0, 1} is full red and green without blue,
    // opaque, which is Qt's yellow.
    EXPECT_EQ(list->model()->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    menu->actions().at(1)->trigger();
    EXPECT_FALSE(list->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(columnColor(prefArray(columnArrayKey(QStringLiteral("Testliste"))), QStringLiteral("Name")));

    // A cancelled choice changes nothing.
    chooser.accept = false;
    chooser.change = [](Array& columns) { columns.clear(); };
    menu->actions().at(0)->trigger();
    EXPECT_TRUE(list->tableView()->isColumnHidden(2));
    EXPECT_FALSE(list->tableView()->isColumnHidden(1));
    // The menu lives on this test's stack, so the application's pointer has to go before the test
    // ends. Without it the next call falls back to the list's own menu.
    clApp->headerContextMenuOutlet = nullptr;

    // Without the application's menu the list has one of its own with the same items.
    QMenu* own = headerContextMenu(list.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->actions().size(), 2);
    chooser.accept = true;
    chooser.change = nullptr;
    own->actions().at(0)->trigger();
    // Cancelled choices count too: one accepted, one cancelled, one from the list's own menu.
    EXPECT_EQ(chooser.asked, 3);
}

// With Option held, clearColumnColor goes for all column settings and asks first. Each answer is
// laid ready before the call, because the question comes while the call is still running.
TEST_F(ListWindowTest, ClearingColumnSettingsWithOptionAsksFirst)
{
    holdOption(true);
    prompts.answer(QStringLiteral("Abbrechen"));
    list->clearColumnColor();
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Alle Spalten-Einstellungen löschen?"));
    EXPECT_FALSE(prefArray(columnArrayKey(QStringLiteral("Testliste"))).isEmpty());
    // Return keeps them too.
    prompts.pressReturn();
    list->clearColumnColor();
    EXPECT_EQ(prompts.shown.back().defaultButton(), QStringLiteral("Abbrechen"));
    EXPECT_FALSE(prefArray(columnArrayKey(QStringLiteral("Testliste"))).isEmpty());
    prompts.answer(QStringLiteral("Löschen"));
    list->clearColumnColor();
    // Emptied and made anew from the window's columns.
    EXPECT_EQ(prefArray(columnArrayKey(QStringLiteral("Testliste"))).size(), 6);
    // The held key is a state, not an event, so the test lets go of it. An ASSERT above would
    // leave early and skip this line, which the EXPECTs don't.
    holdOption(false);
}

TEST_F(ListWindowTest, DraggingRowsMovesTheirRecordsAsOneBlock)
{
    list->registerForDrags();
    // Rows 1 and 3 (records 2 and 4) dragged onto row 2 (record 3): 1, 2, 4, 3, 5, ...
    QMimeData* m = list->model()->mimeData({list->model()->index(1, 0), list->model()->index(3, 1)});
    ASSERT_NE(m, nullptr);
    // Row and column -1 with a valid parent is how Qt says "dropped onto that item". The block
    // lands in front of it and keeps its own order.
    EXPECT_TRUE(list->model()->dropMimeData(m, Qt::MoveAction, -1, -1, list->model()->index(2, 0)));
    // mimeData() leaves its result to the caller, and no drag takes it over here.
    delete m;
    std::vector<int64_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(store->linkAt(i));
    EXPECT_EQ(first, (std::vector<int64_t>{1, 2, 4, 3, 5}));
    EXPECT_EQ(dicLong(store->dict(4), KEY("Pos")), 5);
    EXPECT_EQ(columnTexts(*list, 4)[3], QStringLiteral("3"));
    // Below the last row: to the end.
    m = list->model()->mimeData({list->model()->index(0, 0)});
    EXPECT_TRUE(list->model()->dropMimeData(m, Qt::MoveAction, -1, -1, QModelIndex()));
    delete m;
    EXPECT_EQ(store->linkAt(299), 1);
    // Data of another list is refused.
    QMimeData other;
    other.setData(QStringLiteral("application/x-tavolin-records-Artikel"), QByteArray());
    EXPECT_FALSE(list->model()->dropMimeData(&other, Qt::MoveAction, 0, 0, QModelIndex()));
}

// Groups follow the two fixed filter items, and their item data is the place in the group array
// plus 2: place 0 gives 2, place 2 gives 4. The deleted group at place 1 is left out, so from
// there on data and menu position differ.
TEST_F(ListWindowTest, GroupItemsOfTheFilterPopUp)
{
    Array groups = recordsWithLinks({10, 11, 12});
    groups.at(0).toDict().set(KEY("Name"), Value(QStringLiteral("Stammkunden")));
    groups.at(1).toDict().set(KEY("Deleted"), Value(true));
    groups.at(2).toDict().remove(KEY("Name"));
    list->setGroupArray(groups);
    list->setFilterMenu(false);
    ASSERT_EQ(childNamed<QComboBox>(*list, "filterPopup")->count(), 4);
    EXPECT_EQ(childNamed<QComboBox>(*list, "filterPopup")->itemText(2), QStringLiteral("Stammkunden"));
    EXPECT_EQ(childNamed<QComboBox>(*list, "filterPopup")->itemData(2).toLongLong(), 2);
    EXPECT_EQ(childNamed<QComboBox>(*list, "filterPopup")->itemText(3), QStringLiteral("Kein Name"));
    EXPECT_EQ(childNamed<QComboBox>(*list, "filterPopup")->itemData(3).toLongLong(), 4);  // deleted groups keep their places
    list->changeFilter(1);
    EXPECT_EQ(childNamed<QComboBox>(*list, "filterPopup")->currentText(), QStringLiteral("Inaktive"));
    list->setFilterMenu(true);  // applied again
    EXPECT_EQ(list->model()->rowCount(), 43);
}

// The colour is kept in the record under Color, and the model paints the text with it. A reset has
// to remove the key itself, which is why the checks ask for contains().
TEST_F(ListWindowTest, ColoursOfSelectedRecordsAndTheirReset)
{
    list->markRow(2, false);
    list->changeColor(QColor(Qt::red));
    EXPECT_EQ(list->model()->index(2, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_TRUE(store->listChanged());
    prompts.pressReturn();
    list->resetColor();
    EXPECT_EQ(prompts.shown.back().defaultButton(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(store->dict(2).contains(KEY("Color"))) << "Return keeps the colours";
    prompts.answer(QStringLiteral("Löschen"));
    list->resetColor();
    EXPECT_FALSE(store->dict(2).contains(KEY("Color")));
    // Inactive records are grey.
    EXPECT_EQ(list->model()->index(3, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
}

// xmlOut puts the number of selected records into the editor's title, and the test finds the
// editor by it. With nothing selected an editor still opens, for 0 records.
TEST_F(ListWindowTest, RecordDumpOfTheSelection)
{
    // The dump opens in a text editor that takes its text nowhere but to a file.
    auto editorTitled = [](const char* title) -> ClEditor* {
        // The editor is looked for among the application's top-level windows. Only visible ones
        // count, since a closed window can go on existing until it is deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<ClEditor*>(w); e && e->isVisible() && e->title() == QLatin1String(title)) return e;
        return nullptr;
    };
    list->xmlOut();
    ClEditor* none = editorTitled("0 Testliste.xml");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->takeAllowed());
    none->close();
    list->markRow(0, false);
    list->xmlOut();
    ClEditor* one = editorTitled("1 Testliste.xml");
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->textView()->toPlainText().contains(QStringLiteral("<Dic Testliste>")));
    EXPECT_TRUE(one->textView()->toPlainText().contains(QStringLiteral("    <Name>Adler 0</Name>")));
    one->close();
}
