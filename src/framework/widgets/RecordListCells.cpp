/*
 * Answers what a table cell shows and permits: recordOf fetches the record of the row, then the
 * module's cells or the common column functions read it. The module is asked for text and text
 * colour only when one is set and the column has a slot. Nothing is kept between calls, so a
 * cell's text and its colour each fetch the record again. Edits go straight to the window.
 */
#include "framework/widgets/RecordListCells.h"

#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "framework/list/CellValues.h"
#include "framework/list/ListState.h"
#include "framework/list/RecordCells.h"
#include "framework/widgets/ClBase.h"

const std::vector<ListColumn>& RecordListCells::columns() const { return window_.columns(); }

std::optional<Dict> RecordListCells::recordOf(const ListColumn& column, int row) const
{
    const ListState& state = window_.state();
    // A valid row number is not enough: while the state is stale it may point at the wrong record.
    if (!state.disp().valid(row) || state.stale()) {
        if (g.debug)
            logMessage(fmt(QStringLiteral("%@: key=%@ row < 0 OR row(%ld) >= [disp count](%ld)"), window_.modulName(),
                           column.ident, row, state.disp().size()));
        return std::nullopt;
    }
    return state.recordAt(row);
}

QString RecordListCells::cellText(const ListColumn& column, int row)
{
    const std::optional<Dict> record = recordOf(column, row);
    if (!record) return QString();
    if (module_ && column.slot != ListColumn::noSlot) return module_->text(column, *record, row);
    return commonColumnText(*record, row, column);
}

QColor RecordListCells::cellTextColor(const ListColumn& column, int row)
{
    const std::optional<Dict> record = recordOf(column, row);
    if (!record) return QColor();
    // An invalid colour from the module means it has none of its own, and the common rule below
    // decides.
    if (module_ && column.slot != ListColumn::noSlot)
        if (const QColor c = module_->textColor(column, *record); c.isValid()) return c;
    return column.kind == ListColumn::Kind::Pos ? posTextColor(*record) : recordTextColor(*record);
}

QColor RecordListCells::cellBackground(const ListColumn& column, int) { return column.background; }

int RecordListCells::cellCheckState(const ListColumn& column, int row)
{
    const Dict record = recordOf(column, row).value_or(Dict());
    // A stored 5 or -1 both give 1, so a flag never returns the negative value that the table
    // model shows as partially checked.
    if (column.checkBox) return dicLong(record, column.key) != 0 ? 1 : 0;
    return activState(record);
}

bool RecordListCells::cellCheckEnabled(const ListColumn& column, int row)
{
    const std::optional<Dict> record = recordOf(column, row);
    // A flag can be ticked wherever there is a record; the other kind asks activEnabled, with an
    // empty Dict when there is none.
    if (column.checkBox) return record.has_value();
    return activEnabled(record.value_or(Dict()));
}

bool RecordListCells::cellCheckTristate(const ListColumn& column, int row)
{
    // A flag has two states.
    return !column.checkBox && window_.cellCheckTristate(column, row);
}

bool RecordListCells::cellEditable(const ListColumn& column, int row) { return window_.shouldEdit(column, row); }

void RecordListCells::setCellValue(const ListColumn& column, int row, const QVariant& value)
{
    window_.setCellValue(column, row, value);
}
