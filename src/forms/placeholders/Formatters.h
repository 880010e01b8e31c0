#pragma once
#include "core/values/Values.h"
#include "forms/placeholders/PlaceholderCall.h"

#include <QImage>
#include <cstdint>

// The value formatters every family uses. Each reads the arguments after the
// matched name, appends the value to call.result (unless suppressed) and sets
// call.consumed and call.column.
void putText(PlaceholderCall& call, const QString& text);
// The names of the record's first eight groups ("GroupIdxSet") among its list's groups.
void putGroupNames(PlaceholderCall& call, const Array& groups, const Dict& record);
// A day number, with an optional day offset ("+14") right after the name.
void putDate(PlaceholderCall& call, int64_t day, bool suppress = false);
void putInteger(PlaceholderCall& call, int64_t value, bool suppress = false);
void putHundredths(PlaceholderCall& call, int64_t value, bool suppress = false);
// Money in the amount's currency (amountIsEuro), shown in the currency the format asks for.
void putAmountEx(PlaceholderCall& call, int64_t cents, bool amountIsEuro, bool suppress = false);
void putNumber(PlaceholderCall& call, double value, bool suppress = false);
// A picture: a square of the format's millimetres (20 without), placed as an item.
void putImage(PlaceholderCall& call, const QImage& picture);
// Places the next piece of lay.pendingText that fits the width (mm); with
// lineFont the piece takes the font of the line and the placeholder's attributes.
void putAttriText(PlaceholderCall& call, double widthMm, bool lineFont);
// A Code 128 bar code of the text; the text is also the plain value.
void putBarcode128(PlaceholderCall& call, const QString& text);

// Zero padding of putInteger (0: none); the account family sets it for account numbers.
extern int putIntegerWidth;

// Module width and height of Code 128 symbols, in points.
constexpr double barcodeModuleWidth = 0.75;
constexpr double barcodeHeight = 40.0;
