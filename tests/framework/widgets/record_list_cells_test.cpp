/*
 * Checks how a list gets the text, colour and check state of its cells when a module supplies some
 * of them. A column's ident is resolved to a slot number; columns with a slot are answered by
 * CountingCells, the others by the list itself from the record. The tests mostly read through the
 * table model, as a view would, and use the counter in CountingCells to see whether the module was
 * asked. That counter runs on from call to call, so a test sets it to 0 before the reads it wants
 * to count.
 */
#include "framework/widgets/TestList.h"
#include "framework/list/RecordCells.h"
#include "framework/widgets/ClListbox.h"
#include "framework/widgets/RecordListCells.h"
#include "framework/widgets/RecordTableModel.h"

#include <QBrush>
#include <gtest/gtest.h>

namespace {
// The module cells of the test list: the town in brackets, the turnover with
// a mark (red from 5000 on) and a column added after the cells were set.
enum class TestColumn { Ort, Umsatz, Extra };
// Ties each ident to the enum value that text() and textColor() switch on. An ident that is not
// listed, such as "Name", gets ListColumn::noSlot and stays with the list.
const ColumnSlot<TestColumn> testColumns[] = {
    {"Ort", TestColumn::Ort}, {"Umsatz", TestColumn::Umsatz}, {"Extra", TestColumn::Extra}};

class CountingCells : public RecordCells {
public:
    // The slot returned here is the number that later comes back as column.slot, which is why the
    // other methods can cast it to TestColumn.
    int columnSlot(const QString& ident) const override { return columnSlotOf(testColumns, ident); }
    // The bracket and the # make a module text differ from the plain record value: a turnover of
    // 1200 reads "#1200", so a cell filled by the list itself would be noticed.
    QString text(const ListColumn& column, const Dict& record, int row) override
    {
        ++texts;
        lastRow = row;
        switch (TestColumn(column.slot)) {
        case TestColumn::Ort: return QLatin1Char('[') + dicString(record, KEY("Ort")) + QLatin1Char(']');
        case TestColumn::Umsatz: return QStringLiteral("#%1").arg(dicLong(record, KEY("Umsatz")));
        case TestColumn::Extra: return QStringLiteral("extra");
        }
        return QString();
    }
    // An invalid colour means that the module has no wish, and the record's own colour applies.
    // The limit is inclusive: 5000 is red, 4999 is not.
    QColor textColor(const ListColumn& column, const Dict& record) override
    {
        return TestColumn(column.slot) == TestColumn::Umsatz && dicLong(record, KEY("Umsatz")) >= 5000 ? QColor(Qt::red)
                                                                                                         : QColor();
    }
    int texts = 0;
    int lastRow = -1;
};

// The test list with module cells: its columns were added before the cells, "Extra" after them.
class CellsList : public TestList {
public:
    explicit CellsList(RecordStore& store) : TestList(store)
    {
        // The cells are set between two groups of columns on purpose: "Ort" and "Umsatz" exist
        // already and "Extra" comes later, so slots must be resolved both in setCells() and in
        // addColumn().
        setCells(cells);
        addColumn(QStringLiteral("Extra"), QStringLiteral("Extra"), true, 40);
    }
    CountingCells cells;
};

class RecordListCellsTest : public ListWindowFixture {
protected:
    void SetUp() override
    {
        ListWindowFixture::SetUp();
        cellsList = std::make_unique<CellsList>(*store);
        cellsList->awakeFromNib();
        cellsList->calcDisp(1);
    }
    void TearDown() override
    {
        cellsList.reset();
        ListWindowFixture::TearDown();
    }
    // Gives -1 for an unknown ident. data() then asks for a column that does not exist and gets an
    // empty value, not an error.
    int columnOf(const char* ident) const
    {
        for (size_t i = 0; i < cellsList->columns().size(); ++i)
            if (cellsList->columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    QVariant data(int row, const char* ident, int role = Qt::DisplayRole) const
    {
        return cellsList->model()->index(row, columnOf(ident)).data(role);
    }
    std::unique_ptr<CellsList> cellsList;
};
} // namespace

TEST_F(RecordListCellsTest, ColumnsAreResolvedToTheirSlotsOnce)
{
    const struct {
        const char* ident;
        int slot;
    } cases[] = {{"Pos", ListColumn::noSlot}, {"Name", ListColumn::noSlot},  {"Ort", int(TestColumn::Ort)},
                 {"Umsatz", int(TestColumn::Umsatz)}, {"Link", ListColumn::noSlot}, {"Extra", int(TestColumn::Extra)}};
    for (const auto& c : cases) {
        // Must stop the test here: -1 cast to size_t in the next line would index far outside the
        // columns.
        ASSERT_GE(columnOf(c.ident), 0) << c.ident;
        EXPECT_EQ(cellsList->columns()[size_t(columnOf(c.ident))].slot, c.slot) << c.ident;
    }
}

TEST_F(RecordListCellsTest, AModuleCellIsAskedOnceWithTheRecordOfItsRow)
{
    // Row 7 and the record it shows.
    const Dict r = cellsList->state().recordAt(7);
    cellsList->cells.texts = 0;
    EXPECT_EQ(data(7, "Ort").toString(), QLatin1Char('[') + dicString(r, KEY("Ort")) + QLatin1Char(']'));
    // One read of a cell costs one call of text(), and the row passed on is the row of the view.
    EXPECT_EQ(cellsList->cells.texts, 1);
    EXPECT_EQ(cellsList->cells.lastRow, 7);
    EXPECT_EQ(data(7, "Umsatz").toString(), QStringLiteral("#%1").arg(dicLong(r, KEY("Umsatz"))));
    EXPECT_EQ(data(7, "Extra").toString(), QStringLiteral("extra"));
    // The columns every list has never reach the module.
    cellsList->cells.texts = 0;
    EXPECT_EQ(data(7, "Name").toString(), dicString(r, KEY("Name")));
    // Pos counts from 1, so row 7 shows 8.
    EXPECT_EQ(data(7, "Pos").toString(), QStringLiteral("8"));
    EXPECT_EQ(data(7, "Link").toString(), QStringLiteral("8"));
    EXPECT_EQ(cellsList->cells.texts, 0);

    // The module's colour, else the record's: every seventh record from 3 is inactive (grey).
    for (int row = 0; row < 14; ++row) {
        const Dict rec = cellsList->state().recordAt(row);
        const QVariant umsatz = data(row, "Umsatz", Qt::ForegroundRole);
        const QVariant ort = data(row, "Ort", Qt::ForegroundRole);
        const bool grey = dicBool(rec, KEY("Inaktiv"));
        // Red is tested first because the module's colour wins: an inactive record with a turnover
        // of 5000 or more is red under "Umsatz" and at the same time grey under "Ort". With
        // neither reason the role stays invalid and the view uses its normal text colour.
        if (dicLong(rec, KEY("Umsatz")) >= 5000) EXPECT_EQ(umsatz.value<QBrush>().color(), QColor(Qt::red)) << row;
        else if (grey) EXPECT_EQ(umsatz.value<QBrush>().color(), QColor(Qt::gray)) << row;
        else EXPECT_FALSE(umsatz.isValid()) << row;
        if (grey) EXPECT_EQ(ort.value<QBrush>().color(), QColor(Qt::gray)) << row;
        else EXPECT_FALSE(ort.isValid()) << row;
    }
}

TEST_F(RecordListCellsTest, ARowOutsideTheListIsAnEmptyCell)
{
    // A RecordListCells of its own is asked directly, since the model would already turn such rows
    // into invalid indexes. The rows tried are one before the first, one past the last and one far
    // beyond; the counter shows that the module is not asked for a record that does not exist.
    RecordListCells cells(*cellsList);
    cells.setModuleCells(&cellsList->cells);
    cellsList->cells.texts = 0;
    for (int row : {-1, cellsList->numberOfRows(), cellsList->numberOfRows() + 50})
        for (const ListColumn& c : cellsList->columns()) {
            EXPECT_EQ(cells.cellText(c, row), QString()) << c.ident.toStdString() << " " << row;
            EXPECT_FALSE(cells.cellTextColor(c, row).isValid()) << c.ident.toStdString() << " " << row;
        }
    EXPECT_EQ(cellsList->cells.texts, 0);
}

TEST_F(RecordListCellsTest, AFlagColumnIsACheckBoxOfItsOwnKeyWithTwoStates)
{
    class FlagList : public ClListbox {
    public:
        FlagList() : ClListbox(QStringLiteral("Zahlart"))
        {
            addColumn(QStringLiteral("Name"), QStringLiteral("Zahlart"), true, 200);
            addColumn(QStringLiteral("Netto"), QStringLiteral("Netto"), true, 60);
            // Makes the column show the number stored under its own ident as a box: 1 is checked,
            // and a missing key is unchecked.
            setColumnCheckBox(QStringLiteral("Netto"));
            addFilterItem(QStringLiteral("Alle"), 0);
            // The checks below run while the list is open, so openListbox() has to return before
            // the list is closed.
            setNoModal(true);
        }
    } list;
    list.awakeFromNib();
    Array methods = recordsWithLinks({1, 2});
    methods.at(0).toDict().set(KEY("Netto"), Value::int64(1));
    methods.at(1).toDict().set(KEY("Activ"), Value::int64(1));  // another key's state does not show
    list.openListbox(methods);
    RecordTableModel* model = list.model();
    EXPECT_EQ(model->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model->index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The box stands alone: a valid display value would put the number beside it.
    EXPECT_FALSE(model->index(0, 1).data(Qt::DisplayRole).isValid());
    const Qt::ItemFlags f = model->flags(model->index(0, 1));
    EXPECT_TRUE(f & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(f & Qt::ItemIsUserTristate);
    EXPECT_TRUE(model->setData(model->index(0, 1), int(Qt::Unchecked), Qt::CheckStateRole));
    // The record in methods shares its data with the list, so the click is seen here without
    // reading anything back.
    EXPECT_EQ(dicLong(methods.at(0).toDict(), KEY("Netto")), 0);
    list.closeListbox();
}
