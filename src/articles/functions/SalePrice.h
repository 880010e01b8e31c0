#pragma once
#include "articles/functions/PriceSentinels.h"
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <cstdint>

// The sale price of an article, as every document line, form, list column and
// tool takes it. Amounts are cents, quantities hundredths, rates hundredths of
// a percent; the wanted currency is a flag as the articles' "Euro" (set: the
// first currency).

// The VAT rate of the article's slot ("MwstIdx" of the company's VAT table;
// a slot outside the table counts as slot 2, the default of new articles).
int64_t articleVatRate(const Dict& article);

// The sale price for a customer, a quantity (its absolute value chooses the
// scale row) and a currency. The row: the customer's own rows (the highest
// threshold not above the quantity, the first of equal ones), else the rows of
// the customer's person groups (from the last row down to row 5, the last of
// equal thresholds), else the customer's fixed price level ("Fixpreis" n
// takes row n - 1 whatever its threshold, unless that row has no price),
// else the general rows with a price. Customer and group rows of price 0 are
// prices; general rows of price 0 are none. The chosen row's discount
// ("ArtklVkRabatt") goes to *discount when it is not 0.
//
// Then the tax side (vatRate -1: the article's own; a rate of 0 asked for a
// net price of a gross article takes the article's own as well), then, with a
// line quantity, the line amount: price × line quantity / 100 per price unit
// ("Preiseinheit"), rounded once, half away from zero by the sign of the
// product (a credit line mirrors the positive one); then the currency. A
// customer Link of 0 or -1 is none. Allocates nothing but the article's price
// block with its first price (see ArticlePriceBlocks).
int64_t calcArtklVk(const Dict& article, int64_t quantity, bool wantEuro, int64_t lineQuantity = noQuantity,
                    int64_t vatRate = ownVatRate, Link customer = 0, bool wantNet = false, double* discount = nullptr);

// The same price read from the record itself, never from the store's price
// blocks (calcArtklVk falls back to it for an article without a block or
// whose block no longer matches it).
int64_t calcArtklVkFromRecord(const Dict& article, int64_t quantity, bool wantEuro, int64_t lineQuantity = noQuantity,
                              int64_t vatRate = ownVatRate, Link customer = 0, bool wantNet = false,
                              double* discount = nullptr);

// The raw price of sale row n on the gross or the net side, in the wanted currency.
int64_t artklVkBrutto(int64_t n, const Dict& article, bool wantEuro);
int64_t artklVkNetto(int64_t n, const Dict& article, bool wantEuro);
