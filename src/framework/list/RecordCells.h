#pragma once
#include "framework/list/ListColumn.h"
#include "core/values/Values.h"

#include <QColor>
#include <QLatin1String>
#include <QString>
#include <cstddef>

// What a module's list shows in its own columns. The module names those
// columns in an enum of slots and maps each stored column name to its slot in
// one table (ColumnSlot); the list window resolves every column once, when
// its columns are built (ListColumn::slot), so that a cell switches on its
// slot instead of comparing names. The record of the row is fetched once per
// cell and handed in. Columns without a slot are the ones every list has
// (CellValues), and so is the colour a module leaves invalid.
//
//   enum class DocColumn { Nr, Kunde, Summe };
//   const ColumnSlot<DocColumn> docColumns[] = {{"Nr", DocColumn::Nr}, ...};
//   int columnSlot(const QString& ident) const override { return columnSlotOf(docColumns, ident); }
//   QString text(const ListColumn& c, const Dict& doc, int) override
//   {
//       switch (DocColumn(c.slot)) { case DocColumn::Nr: ... }
//   }
class RecordCells {
public:
    virtual ~RecordCells() = default;
    // The slot of a column by its stored name, or ListColumn::noSlot.
    virtual int columnSlot(const QString& ident) const = 0;
    // The text of a column with a slot (column.slot >= 0) for the record of `row`.
    virtual QString text(const ListColumn& column, const Dict& record, int row) = 0;
    // Its text colour; invalid leaves the record's own.
    virtual QColor textColor(const ListColumn&, const Dict&) { return QColor(); }
};

// One entry of a module's column table: a stored column name (the names are
// kept in the column settings, so they never change) and its slot.
template <class Slot>
struct ColumnSlot {
    const char* ident;
    Slot slot;
};

// The slot of a stored column name in a module's table, or ListColumn::noSlot.
template <class Slot, std::size_t N>
int columnSlotOf(const ColumnSlot<Slot> (&table)[N], const QString& ident)
{
    for (const ColumnSlot<Slot>& c : table)
        if (ident == QLatin1String(c.ident)) return int(c.slot);
    return ListColumn::noSlot;
}
