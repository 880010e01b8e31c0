/*
 * Translates between Qt's model calls and the list's three partners: the state gives the row
 * count, the cells give contents and take edits, the controller decides on sorting, dragging and
 * dropping. Since no record is held here, views learn of changes only through signals: setData
 * announces its own cell, while other changes need reload or redraw to be called. Dragged rows
 * travel as encoded links under the controller's drag type, and dropMimeData decodes them and
 * hands them back to the controller with a target row.
 */
#include "framework/widgets/RecordTableModel.h"

#include "framework/list/DragPayload.h"
#include "framework/list/ListState.h"
#include "framework/widgets/ListCells.h"
#include "framework/widgets/ListController.h"

#include <QBrush>
#include <QMimeData>
#include <set>

RecordTableModel::RecordTableModel(ListState& state, ListCells& cells, ListController& controller, QObject* parent)
    : QAbstractTableModel(parent), state_(state), cells_(cells), controller_(controller)
{
}

int RecordTableModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks with a valid parent for the children of a cell; a table has none, so the answer must
    // be 0.
    return parent.isValid() ? 0 : state_.disp().size();
}

int RecordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(cells_.columns().size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const
{
    // The column becomes a subscript below, so an index outside the current rows and columns has
    // to be turned away first.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return QVariant();
    const ListColumn& col = cells_.columns()[size_t(index.column())];
    const int row = index.row();
    const bool check = col.kind == ListColumn::Kind::Activ || col.checkBox;
    switch (role) {
    case Qt::DisplayRole:
        // A check box cell has no text in either role; its state comes through CheckStateRole
        // alone.
        return check ? QVariant() : QVariant(cells_.cellText(col, row));
    case Qt::EditRole:
        return check ? QVariant() : QVariant(cells_.cellText(col, row));
    case Qt::CheckStateRole: {
        if (!check) return QVariant();
        const int s = cells_.cellCheckState(col, row);
        // The cells count by sign: 1 is checked, -1 partially checked, 0 unchecked. setData maps
        // the states back to the same three numbers, so both places must change together.
        return int(s > 0 ? Qt::Checked : s < 0 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    case Qt::ForegroundRole: {
        const QColor c = cells_.cellTextColor(col, row);
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor c = cells_.cellBackground(col, row);
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    default: return QVariant();
    }
}

bool RecordTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return false;
    const ListColumn& col = cells_.columns()[size_t(index.column())];
    // Asked again here because setData can be called without a view having looked at flags first.
    if (!cells_.cellEditable(col, index.row())) return false;
    if (role == Qt::CheckStateRole) {
        const auto s = Qt::CheckState(value.toInt());
        cells_.setCellValue(col, index.row(), s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? -1 : 0);
    } else if (role == Qt::EditRole) {
        cells_.setCellValue(col, index.row(), value);
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    if (section < 0 || section >= int(cells_.columns().size())) return QVariant();
    return cells_.columns()[size_t(section)].title;
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the free area of the view. It must accept drops when rows can
    // be moved, or a drop below the last row would not reach dropMimeData.
    if (!index.isValid()) return controller_.rowsMovable() ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (controller_.rowsMovable()) f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    else if (controller_.rowsDraggable()) f |= Qt::ItemIsDragEnabled;
    const ListColumn& col = cells_.columns()[size_t(index.column())];
    if (cells_.cellEditable(col, index.row())) {
        if (col.kind == ListColumn::Kind::Activ || col.checkBox) {
            // An editable check box column can still have single cells whose box is locked; these
            // stay selectable but cannot be ticked.
            if (cells_.cellCheckEnabled(col, index.row())) {
                f |= Qt::ItemIsUserCheckable;
                if (cells_.cellCheckTristate(col, index.row())) f |= Qt::ItemIsUserTristate;
            }
        } else {
            f |= Qt::ItemIsEditable;
        }
    }
    return f;
}

void RecordTableModel::sort(int column, Qt::SortOrder order)
{
    // Qt uses column -1 for "no sorting"; that and columns past the end do not reach the
    // controller.
    if (column >= 0 && column < columnCount()) controller_.sortRequested(column, order == Qt::AscendingOrder);
}

QStringList RecordTableModel::mimeTypes() const { return {controller_.dragType()}; }

QMimeData* RecordTableModel::mimeData(const QModelIndexList& indexes) const
{
    if (!controller_.rowsDraggable()) return nullptr;
    // A selected row arrives once per column. The set merges these and orders them: rows 7 and 2
    // with four columns each give 2, 7, so links are packed in display order, not in the order of
    // selection.
    std::set<int> rows;
    for (const QModelIndex& i : indexes)
        if (i.isValid()) rows.insert(i.row());
    std::vector<Link> links;
    // A row whose link is 0 is left out of the drag.
    for (int r : rows)
        if (const Link l = controller_.linkOfRow(r); l != 0) links.push_back(l);
    auto* m = new QMimeData;
    m->setData(controller_.dragType(), encodeRecordDrag(links));
    return m;
}

bool RecordTableModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                       const QModelIndex&) const
{
    return controller_.rowsMovable() && action == Qt::MoveAction && data && data->hasFormat(controller_.dragType());
}

bool RecordTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    const auto links = decodeRecordDrag(data->data(controller_.dragType()));
    // Data of the right type that cannot be decoded is refused before the controller hears of it.
    if (!links) return false;
    // A drop on a row goes above it; below the last row, at the end.
    int target = row;
    // Dropped on row 4, Qt passes row -1 with row 4 as parent, so the target is 4. Dropped on the
    // free area there is no parent, and -1 stays as the mark for the end.
    if (target < 0) target = parent.isValid() ? parent.row() : -1;
    // The gap after the last of 10 rows comes as row 10 and becomes -1 too, so the controller sees
    // one mark for the end.
    if (target >= rowCount()) target = -1;
    return controller_.acceptDrop(*links, target);
}

Qt::DropActions RecordTableModel::supportedDropActions() const { return Qt::MoveAction; }
// Records dragged out of a list that keeps its order are copied, never taken out of it.
Qt::DropActions RecordTableModel::supportedDragActions() const
{
    return controller_.rowsMovable() ? Qt::MoveAction : Qt::CopyAction;
}

void RecordTableModel::reload()
{
    // A reset makes the views drop their selection, current cell and open editors; where only
    // contents changed, redraw keeps them.
    beginResetModel();
    endResetModel();
}

void RecordTableModel::redraw()
{
    // An empty table has no corner cells to name, so nothing is sent.
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}
