/*
 * Checks the controls around a list window: stored sorting, filter, search field, keys, toolbar
 * and drags. Each test starts with the fixture's fresh list over 300 records, acts through its
 * widgets or methods, and reads the effect from the header, the labels or the counters news and
 * edits.
 */
#include "framework/widgets/TestList.h"
#include "support/Children.h"
#include "framework/widgets/RecordTableModel.h"
#include "core/widgets/ToolbarItems.h"
#include "platform/UserDefaults.h"
#include "support/FakeUserDefaults.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

using ListWindowControlsTest = ListWindowFixture;

// The comparison reads as "val against comp": with comp 5, operator 1 passes 6 and operator 2
// passes 4, neither passes 5. Operator 0 wants equality, and 3 passes 5 but not 4. Codes outside 0
// to 3 never pass, even for equal values.
TEST_F(ListWindowControlsTest, ConditionComparisons)
{
    struct Case {
        int64_t op;
        double comp, val;
        bool passes;
    };
    const Case cases[] = {
        {0, 5, 5, true},  {0, 5, 6, false}, {1, 5, 6, true}, {1, 5, 5, false}, {2, 5, 4, true},
        {2, 5, 5, false}, {3, 5, 5, true},  {3, 5, 4, false}, {-1, 5, 5, false}, {4, 5, 5, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ClBase::compareConditionDouble(c.op, c.comp, c.val), c.passes) << c.op;
}

TEST_F(ListWindowControlsTest, StoredSortShowsInTheHeaderWithoutSortingAgain)
{
    Dict sort;
    sort.set(KEY("SortKey"), Value(QStringLiteral("Umsatz")));
    // "SortReverse" holds the ascending flag: missing means descending.
    list->setColumnSort(sort);
    QHeaderView* h = list->tableView()->horizontalHeader();
    // Section 3 is the column "Umsatz". Only the arrow moves there; the first record keeps link 1,
    // so showing a stored sort must not start a new one.
    EXPECT_EQ(h->sortIndicatorSection(), 3);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(store->linkAt(0), 1);  // the records stay where they are
    sort.set(KEY("SortReverse"), Value(true));
    list->setColumnSort(sort);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    list->setColumnSort(Dict());  // an empty setting changes nothing
    EXPECT_EQ(h->sortIndicatorSection(), 3);
}

TEST_F(ListWindowControlsTest, EscapeOutsideTheTableShowsAllAndInsertMakesARecordAtKeyUp)
{
    list->changeFilter(1);
    childNamed<QLineEdit>(*list, "searchField")->setFocus();
    // Escape is sent to the search field, so the key has to reach the window from a child that
    // holds the focus.
    QTest::keyClick(childNamed<QLineEdit>(*list, "searchField"), Qt::Key_Escape);
    EXPECT_EQ(list->aktFilter(), 0);
    EXPECT_EQ(childNamed<QComboBox>(*list, "filterPopup")->currentText(), QStringLiteral("Alle"));
    QTest::keyPress(childNamed<QLineEdit>(*list, "searchField"), Qt::Key_Insert);
    // Nothing may happen on the press itself; the record is made when the key is released.
    EXPECT_EQ(list->news, 0);
    QTest::keyRelease(childNamed<QLineEdit>(*list, "searchField"), Qt::Key_Insert);
    EXPECT_EQ(list->news, 1);
}

TEST_F(ListWindowControlsTest, SearchFieldFiltersAsTheUserTypes)
{
    QTest::keyClicks(childNamed<QLineEdit>(*list, "searchField"), QStringLiteral("Wolf"));
    // Eleven of the 300 records match "Wolf". The info line must count the shown and the whole
    // stock separately.
    EXPECT_EQ(list->model()->rowCount(), 11);
    EXPECT_EQ(list->selectedRows(), (std::vector<int>{0}));  // the first found is selected
    EXPECT_EQ(childNamed<QLabel>(*list, "markInfo")->text(), QStringLiteral("Markiert: 1    Angezeigt: 11    Alle: 300"));
}

TEST_F(ListWindowControlsTest, EditAndDeleteNeedASelectionAndTheToolbarChoiceIsKept)
{
    FakeUserDefaults defaults;
    setUserDefaults(&defaults);
    // Fetched once and asked again after marking a row, so the same action has to change its state
    // with the selection.
    QWidgetAction* edit = list->toolbarItem(QStringLiteral("Edit"));
    EXPECT_FALSE(edit->isEnabled());
    list->markRow(4, false);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(list->toolbarItem(QStringLiteral("Font"))->isEnabled());
    edit->trigger();
    EXPECT_EQ(list->edits, 1);

    list->setToolbarItems({QStringLiteral("New"), QStringLiteral("Searchfield"), QStringLiteral("Nonsense")});
    // The unknown name is dropped, while the known ones keep their order.
    EXPECT_EQ(list->shownToolbarItems(), (QStringList{"New", "Searchfield"}));
    EXPECT_EQ(list->findChild<QToolBar*>()->actions().size(), 2);
    // A window made later takes the kept choice.
    defaults.setValue(QStringLiteral("TestlisteToolbarItems"), QStringList{"Delete", "Color"});
    TestList other(*store);
    other.awakeFromNib();
    EXPECT_EQ(other.shownToolbarItems(), (QStringList{"Delete", "Color"}));
    // defaults is local to this test, so the global pointer has to be reset before it goes out of
    // scope.
    setUserDefaults(nullptr);
}

TEST_F(ListWindowControlsTest, AListWithoutDragsRefusesThem)
{
    EXPECT_FALSE(list->rowsMovable());
    // Without mime data Qt has nothing to start a drag with, so a null result refuses it.
    EXPECT_EQ(list->model()->mimeData({list->model()->index(0, 0)}), nullptr);
    list->setNoMove(true);
    // Registering after setNoMove(true) must not make the rows movable.
    list->registerForDrags();
    EXPECT_FALSE(list->rowsMovable());
}
