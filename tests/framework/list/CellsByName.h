#pragma once
#include "framework/list/RecordCells.h"

#include <QColor>
#include <QString>
#include <optional>

// A module's cells asked by a stored column name, as a list asks them once
// the column is resolved: none where the module has no slot for it (the
// columns every list has answer it).
inline std::optional<QString> cellTextByName(RecordCells& cells, const Dict& record, const QString& ident, int row = 0)
{
    ListColumn column = ListColumn::make(ident, ident);
    column.slot = cells.columnSlot(ident);
    if (column.slot == ListColumn::noSlot) return std::nullopt;
    return cells.text(column, record, row);
}

inline std::optional<QColor> cellColorByName(RecordCells& cells, const Dict& record, const QString& ident)
{
    ListColumn column = ListColumn::make(ident, ident);
    column.slot = cells.columnSlot(ident);
    if (column.slot == ListColumn::noSlot) return std::nullopt;
    const QColor c = cells.textColor(column, record);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}
