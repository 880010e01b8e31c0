/*
 * Turns the fields of a sales history row into the text of its list cells. columnSlot maps a
 * column's identifier to a HistoryColumn through one table, and text() casts that slot back to
 * choose the format, so the slot must come from this table.
 */
#include "documents/history/HistoryCells.h"

#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "core/units/DateText.h"
#include "core/units/DecimalText.h"
#include "documents/history/SalesHistory.h"
#include "documents/store/Documents.h"

namespace {
enum class HistoryColumn { Amount, RechNr, Anzahl, Date, FaktArt, Rental };
// Several identifiers may share a format: Brutto and Netto are both amounts, BeginDate and
// EndeDate both rental times.
const ColumnSlot<HistoryColumn> historyColumns[] = {
    {"Brutto", HistoryColumn::Amount}, {"Netto", HistoryColumn::Amount},   {"RechNr", HistoryColumn::RechNr},
    {"Anzahl", HistoryColumn::Anzahl}, {"Date", HistoryColumn::Date},       {"FaktArt", HistoryColumn::FaktArt},
    {"BeginDate", HistoryColumn::Rental}, {"EndeDate", HistoryColumn::Rental},
};
} // namespace

int HistoryCells::columnSlot(const QString& ident) const { return columnSlotOf(historyColumns, ident); }

QString HistoryCells::text(const ListColumn& column, const Dict& row, int)
{
    // The slot gives only the format; the identifier itself is the key of the field, which is how
    // columns with a shared slot show different values.
    const Key key(column.ident);
    switch (HistoryColumn(column.slot)) {
    case HistoryColumn::Amount: return historyAmountText(dicLong(row, key));
    case HistoryColumn::RechNr: return fmt(QStringLiteral("%ld"), dicLong(row, key));
    case HistoryColumn::Anzahl: return hundredthsText(dicLong(row, key));
    case HistoryColumn::Date: return dayNumberText(dicLong(row, key), 1);
    case HistoryColumn::FaktArt: return historyKindText(documents().formArtArray(), dicLong(row, key));
    case HistoryColumn::Rental: return historyRentalText(row.value(key));
    }
    return QString();
}
