#pragma once
#include "framework/widgets/ListCells.h"
#include "core/values/Values.h"

#include <optional>

class ClBase;
class RecordCells;

// The cells of a list window's table. A cell fetches the record of its row
// once (none outside the rows, and none while the list waits to be built
// again: an empty cell) and asks the module's RecordCells for the columns it
// has a slot for; the columns every list has come from CellValues, the
// background from the column settings. "Activ" shows its three states, a
// flag column (ListColumn::checkBox) its two. Whether a cell can be edited
// and what an edit does stay the window's (ClBase::shouldEdit, setCellValue).
class RecordListCells final : public ListCells {
public:
    explicit RecordListCells(ClBase& window) : window_(window) {}

    void setModuleCells(RecordCells* cells) { module_ = cells; }
    RecordCells* moduleCells() const { return module_; }

    const std::vector<ListColumn>& columns() const override;
    QString cellText(const ListColumn& column, int row) override;
    QColor cellTextColor(const ListColumn& column, int row) override;
    QColor cellBackground(const ListColumn& column, int row) override;
    int cellCheckState(const ListColumn& column, int row) override;
    bool cellCheckEnabled(const ListColumn& column, int row) override;
    bool cellCheckTristate(const ListColumn& column, int row) override;
    bool cellEditable(const ListColumn& column, int row) override;
    void setCellValue(const ListColumn& column, int row, const QVariant& value) override;

private:
    // None outside the rows and while the list waits to be built again.
    std::optional<Dict> recordOf(const ListColumn& column, int row) const;

    ClBase& window_;
    RecordCells* module_ = nullptr;
};
