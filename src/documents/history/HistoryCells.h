#pragma once
#include "framework/list/RecordCells.h"

// The cells of the history rows: amounts with two places and grouping, the
// quantity as a decimal, the date short, the kind by its name in the running
// company's kinds, the rental period as date and time; the others as every list shows them.
class HistoryCells final : public RecordCells {
public:
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& row, int rowNumber) override;
};
