/*
 * Shows twenty fixed-size records in a real list window, newest first, and checks that rows,
 * record numbers and marks stay in step. The subclass fills the display list, the model reads rows
 * through it, and selecting a row sets a mark in the record itself. With nothing deleted, row r
 * shows record 19 - r.
 */
#include "framework/widgets/ClBase.h"
#include "support/Children.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "framework/store/TableStore.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordTableEdit.h"
#include "framework/TableFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A list over fixed-size records, shown newest first as a booking list would sort itself.
class BookingsList : public ClBase {
public:
    using ClBase::ClBase;
    void fillDisp() override
    {
        state().beginDisplay();
        // Counts down so that the highest record comes first; deleted records get no row.
        for (int i = store().count() - 1; i >= 0; --i)
            if (!store().isDeleted(i)) state().appendToDisplay(i);
        state().endDisplay();
    }
};

class TableListWindowTest : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        store = makeStore(20);
        // Names count from 1 and records from 0, so record 19 is "Buchung 20".
        for (int i = 0; i < 20; ++i) store->dict(i).set(KEY("Name"), Value(QStringLiteral("Buchung %1").arg(i + 1)));
        list = std::make_unique<BookingsList>(*store);
        list->addColumn(QStringLiteral("Pos"), QStringLiteral("Pos"));
        list->addColumn(QStringLiteral("Name"), QStringLiteral("Text"));
        list->awakeFromNib();
        list->calcDisp(1);
        list->show();
        // Lets the window finish its layout before a test clicks at header positions.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The list refers to the store, so it has to go first.
        list.reset();
        store.reset();
        TableFixture::TearDown();
    }
    std::unique_ptr<TableStore> store;
    std::unique_ptr<BookingsList> list;
};
} // namespace

TEST_F(TableListWindowTest, RowsFollowTheDisplayColumnAndMarksAreBit15)
{
    EXPECT_EQ(list->model()->rowCount(), 20);
    EXPECT_EQ(table.dispCount, 20);
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("Buchung 20"));
    // Selecting through the view's selection model, as a user's click does, must reach the mark
    // bit of the record.
    list->tableView()->selectionModel()->select(list->model()->index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(recordBits(table.recordAt(18)) & recordMark, recordMark);  // row 1 shows record 18
    EXPECT_EQ(childNamed<QLabel>(*list, "markInfo")->text(), QStringLiteral("Markiert: 1    Angezeigt: 20    Alle: 20"));
    // markRow:w:mark: and markOneEntry: through the window.
    list->markRowMark(0, true);
    EXPECT_TRUE(store->isMarked(19));
    // The new mark on row 0 is added to the one on row 1.
    EXPECT_EQ(list->selectedRows(), (std::vector<int>{0, 1}));
    // Takes a record number, not a row, and replaces the earlier marks: record 5 stands in row 19
    // - 5 = 14.
    list->markOneEntry(5);
    EXPECT_EQ(list->selectedRows(), (std::vector<int>{14}));
    list->unmarkAllRows();
    EXPECT_TRUE(list->selectedRows().empty());
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(store->isMarked(i));
}

TEST_F(TableListWindowTest, NoHeaderSortIsOfferedForFixedSizeRecords)
{
    QHeaderView* header = list->tableView()->horizontalHeader();
    EXPECT_FALSE(header->isSortIndicatorShown());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    // Asks for the sort directly as well, since the header click alone would not show that the
    // list itself refuses it.
    list->sortRequested(1, true);
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("Buchung 20"));
    // Checks the stored links too: record 0 still leads to record 1, so the records were not
    // relinked.
    EXPECT_EQ(store->linkAt(0), 1);
}
