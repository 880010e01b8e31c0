/*
 * Computes net and gross purchase prices from a supplier entry. Both resolve the entry, take a raw
 * price from scalePrice and then apply tax, currency, factor and price unit, in different orders.
 * Each step rounds to whole amounts, so the order is part of the result, and net and gross prices
 * need not convert exactly into each other.
 */
#include "articles/functions/PurchasePrice.h"

#include "articles/functions/PriceRows.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "core/access/RecordAccess.h"
#include "core/units/Currency.h"
#include "core/units/ExactRounding.h"
#include "core/units/Vat.h"

#include <optional>

namespace {
// The raw price of the entry's row for the quantity; none when the entry does not exist.
std::optional<int64_t> scalePrice(const Dict& article, int64_t supplier, int64_t quantity)
{
    const std::optional<Dict> entry = liefEntry(article, supplier);
    if (quantity == noQuantity) {
        if (!entry) return std::nullopt;
        return artklEk(article, supplier, 0);
    }
    if (!entry) return std::nullopt;
    const Value* rows = entry->find(KEY("ArtklEkArray"));
    // An existing entry without rows gives a price of 0, not "none"; the callers answer 0 either
    // way.
    if (!rows || !rows->isArray()) return 0;
    // Starting below zero lets a threshold of 0 qualify.
    int64_t best = -1, price = 0;
    for (const Value& r : rows->toArray().items()) {
        if (!r.isDict()) continue;
        const Dict row = r.toDict();
        // Thresholds are whole units, quantities hundredths: with thresholds 0, 10 and 50 and
        // quantity 2500, the row for 10 wins (1000 fits, 5000 does not). Rows may be in any order,
        // and of equal thresholds the first counts.
        const int64_t threshold = dicLong(row, KEY("ArtklEkAnzahl")) * 100;
        if (threshold > quantity || threshold <= best) continue;
        best = threshold;
        price = dicLong(row, KEY("ArtklEkPreis"));
    }
    return price;
}

int64_t applyFactorAndUnit(const Dict& article, int64_t supplier, int64_t price, double factor)
{
    // Without a factor the price unit is not applied either, so the result is the price as
    // entered, for the entry's whole price unit.
    if (factor == noFactor) return price;
    price = multiplyByFactor(price, factor, 1, Rounding::TowardZero).value_or(price);
    const int64_t unit = liefLong(article, supplier, KEY("ArtklArtklLiefPE"));
    // Price 999 with factor 3 gives 2997, and a price unit of 100 makes that 30. A unit of 0 or
    // below is skipped, which also avoids dividing by zero.
    if (unit > 0) price = divideRounded(price, unit, Rounding::HalfAwayFromZero);
    return price;
}

int64_t entryOf(const Dict& article, int64_t supplier) { return supplier == currentSupplier ? aktLiefPos(article) : supplier; }

int euroFlag(const Dict& article) { return dicBool(article, KEY("Euro")) ? 1 : 0; }
} // namespace

int64_t calcArtklEk(const Dict& article, bool wantEuro, int64_t supplier, int64_t quantity, double factor)
{
    // Resolved first, because the price unit and the gross flag must be read from the same entry
    // as the price.
    supplier = entryOf(article, supplier);
    const std::optional<int64_t> raw = scalePrice(article, supplier, quantity);
    if (!raw) return 0;
    int64_t price = applyFactorAndUnit(article, supplier, *raw, factor);
    if (liefLong(article, supplier, KEY("ArtklSaveEkBrutto")) != 0)
        price = netFromGross(price, int(articleVatRate(article)));
    return convertCurrency(price, euroFlag(article), wantEuro ? 1 : 0);
}

int64_t calcArtklEkBrutto(const Dict& article, bool wantEuro, int64_t supplier, int64_t quantity, double factor)
{
    supplier = entryOf(article, supplier);
    const std::optional<int64_t> raw = scalePrice(article, supplier, quantity);
    if (!raw) return 0;
    int64_t price = *raw;
    if (liefLong(article, supplier, KEY("ArtklSaveEkBrutto")) == 0) price = grossFromNet(price, int(articleVatRate(article)));
    price = convertCurrency(price, euroFlag(article), wantEuro ? 1 : 0);
    // The factor comes last, so it also multiplies the rounding of the tax and currency steps.
    return applyFactorAndUnit(article, supplier, price, factor);
}

int64_t profitEk(const Dict&, int64_t amount) { return amount; }
