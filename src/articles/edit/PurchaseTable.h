#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <vector>

// The purchase rows ("ArtklEkArray") of one supplier entry as the article
// dialog's table shows and edits them, by column: "Anzahl" the threshold in
// whole units, "Name", "Netto" and "Brutto" the price on either side of the
// article's VAT rate (stored net or, with the entry's "ArtklSaveEkBrutto",
// gross). Amounts show with two decimals and grouping.

int64_t purchaseRowCount(const Dict& article, int64_t entry);
QString purchaseCell(const Dict& article, int64_t entry, int64_t row, const QString& column);
// Every cell but the threshold of row 0.
bool purchaseCellEditable(int64_t row, const QString& column);
// Stores a typed text into the row; false when nothing was stored.
bool setPurchaseCell(Dict& article, int64_t entry, int64_t row, const QString& column, const QString& text);

void addPurchaseRow(Dict& article, int64_t entry);
// Removes the selected rows after the delete question. Row 0 stays ("Der erste
// Preis kann nicht gelöscht werden"); without a selection "Bitte erst einen
// Preis markieren". Answers whether rows went.
bool removePurchaseRows(Dict& article, int64_t entry, std::vector<int64_t> selected);
