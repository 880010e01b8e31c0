#pragma once
#include "articles/functions/PriceSentinels.h"
#include "core/values/Values.h"

#include <cstdint>

// The purchase price of an article from one of its supplier entries (-1: the
// current one). Without a quantity the price of purchase row 0; with one the
// row of the highest threshold ("ArtklEkAnzahl" whole units) not above it, 0
// when none is (a negative quantity) or the entry does not exist. A factor
// multiplies the price (cut toward zero) and the entry's price unit
// ("ArtklArtklLiefPE") divides it, rounded half away from zero.

// Net: factor and price unit, then prices entered gross
// ("ArtklSaveEkBrutto") made net with the article's rate, then the currency.
int64_t calcArtklEk(const Dict& article, bool wantEuro, int64_t supplier = currentSupplier,
                    int64_t quantity = noQuantity, double factor = noFactor);
// Gross: prices entered net made gross with the article's rate, then the
// currency, then factor and price unit (the other order than the net price).
int64_t calcArtklEkBrutto(const Dict& article, bool wantEuro, int64_t supplier = currentSupplier,
                          int64_t quantity = noQuantity, double factor = noFactor);

// Where profit, form and print code take an article's purchase amount before
// margins are computed: the amount as it is.
int64_t profitEk(const Dict& article, int64_t amount);
