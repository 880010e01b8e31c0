#pragma once
#include "core/values/Values.h"

#include <QString>
#include <optional>

// The list of patch numbers ("Aufnäher") a supplier sends as separated text:
// per line number, motif, quantity, unit price and total price, "," between
// the fields (quotes allowed). The document list compares its rows with the
// lines of the open documents (its filter 20).
//
// Each row is a dictionary {"Nummer", "Motiv", "Anzahl" (whole number),
// "Einzelpreis", "Gesatpreis" (hundredths)}. A price may carry a currency mark
// before its digits ("US$12.99", "€ 3,50"); it is read exactly, more than two
// decimals cut off. Head lines (first field "Marks & No." or one that holds
// "Nummer") and empty lines are left out; the last line is read without a
// line end too.
Array parseAufnaeherText(const QString& text);

// The rows of the file (its encoding found out). Nil when it cannot be read;
// *error then says why, and the caller keeps the rows it had.
std::optional<Array> importAufnaeher(const QString& path, QString* error);

// A price field as hundredths, truncated toward zero; 0 when it holds no number.
int64_t aufnaeherPrice(const QString& field);
