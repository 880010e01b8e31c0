#pragma once
#include "core/values/Values.h"
#include "framework/list/RecordCells.h"

#include <QString>
#include <optional>

// The sale price rows of an article ("VkArray") as the price box shows and
// edits them. Rows 0 to 4 are the five levels, later rows the prices of one
// customer or person group. "ArtklPreis" is net or gross as the article's
// "Netto" says; "Netto" and "Brutto" cells convert with the article's rate.

// Pads "VkArray" with empty rows to at least five rows.
void padPriceRows(Dict& article);

// The price box's columns by their stored names; the customer's column is the
// box's own (it names a person or group).
enum class PriceRowColumn { Customer, Name, Anzahl, Netto, Brutto, Rabatt };
extern const ColumnSlot<PriceRowColumn> priceRowColumns[6];
// The text of a cell of row `row`; empty for the customer's column.
QString priceRowText(const Dict& article, int row, PriceRowColumn column);
// Stores a typed cell; false for another column (and for "Anzahl" of row 0,
// which has no threshold). 0 removes the key.
bool setPriceRowValue(const Dict& article, Dict& priceRow, int row, const QString& column, const QString& text);
// Gives a row to a customer or group (see PriceChoice); the message when the
// row is one of the five levels, which belong to everybody.
std::optional<QString> setPriceRowCustomer(Dict& priceRow, int row, int64_t id);

// The margin of a row against the purchase price of the current supplier for
// the row's threshold: amount in cents and percentage in hundredths of a
// percent of the base (the purchase price with "GewinnProzAufEK", else the
// net price; 0 when the base is 0); no amount when the net price is 0.
struct PriceMargin {
    int64_t purchase = 0;
    std::optional<int64_t> amount;
    int64_t percent = 0;
};
PriceMargin priceRowMargin(const Dict& article, int row);
// A margin typed as percentage (hundredths of a percent) or as amount gives
// the row its price: purchase price + margin, stored net or gross. Computed
// in whole numbers, rounded half away from zero. A percentage of 100 or more
// on the sale price is cut to 99.99 (*cut set, the caller says so).
void setPriceRowMarginPercent(Dict& article, Dict& priceRow, int row, int64_t percent, bool* cut);
void setPriceRowMarginAmount(Dict& article, Dict& priceRow, int row, int64_t amount);
