#pragma once
#include <QAbstractTableModel>

class ListCells;
class ListController;
class ListState;

// The rows of a list window's display list as a Qt table model: one row per
// displayed record, one column per list column. Every cell is asked of the
// list's cells object (ListCells), header clicks and drops go to its window
// (ListController); the model keeps nothing of the records.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordTableModel(ListState& state, ListCells& cells, ListController& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    // The display list or the columns changed: everything is asked anew.
    void reload();
    // The cells changed, not the rows.
    void redraw();

private:
    ListState& state_;
    ListCells& cells_;
    ListController& controller_;
};
