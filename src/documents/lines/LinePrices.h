#pragma once
#include "core/values/Values.h"

#include <cstdint>

// The prices of a document line: its gross sale price "FormArtklBrutto" (per
// "FormArtklPEVk" pieces) and its purchase price "FormArtklEkNetto" (per
// "FormArtklPEEk" pieces), in the line's currency ("FormArtklCurrency" 0: the
// main one). Amounts are cents, quantities hundredths; the wanted currency is
// a flag as the documents' `euro` (set: the main currency).

// The quantity that asks for the price of one price unit instead of an amount.
constexpr int64_t lineUnitQuantity = 0x7FFFFFFF;

// A line's price in a currency and presentation: `price` cents for
// `priceUnit` pieces (1 without a price unit).
struct LinePrice {
    int64_t price = 0;
    int64_t priceUnit = 1;

    // The amount for a quantity: price × quantity / 100 / price unit, rounded
    // once, half away from zero.
    int64_t amount(int64_t quantity) const;
    // The price of one piece in cents, rounded half away from zero.
    int64_t unitCents() const;
    // The price of one piece in currency units.
    double unitPrice() const { return double(price) / double(priceUnit) / 100.0; }
};

// Gross and net sale price (the VAT taken off after the conversion).
LinePrice lineVkBruttoPrice(const Dict& line, bool wantEuro);
LinePrice lineVkNettoPrice(const Dict& line, bool wantEuro);
// Net and gross purchase price (a price stored gross made net, or a net one
// made gross, before the conversion).
LinePrice lineEkNettoPrice(const Dict& line, bool wantEuro);
LinePrice lineEkBruttoPrice(const Dict& line, bool wantEuro);

// The amount of the line for a quantity, or with lineUnitQuantity its price
// per price unit; unitPrice receives the price of one piece in currency units.
// Each also leaves the price per price unit in the layout state
// (lay.lastUnitPrice).
int64_t lineVkBrutto(const Dict& line, bool wantEuro, int64_t quantity, double* unitPrice = nullptr);
int64_t lineVkNetto(const Dict& line, bool wantEuro, int64_t quantity, double* unitPrice = nullptr);
int64_t lineEkNetto(const Dict& line, bool wantEuro, int64_t quantity, double* unitPrice = nullptr);
int64_t lineEkBrutto(const Dict& line, bool wantEuro, int64_t quantity, double* unitPrice = nullptr);
