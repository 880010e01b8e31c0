/*
 * Adds up a bundle from its members' current articles, each looked up by Link. For each member the
 * sale price is found first, then discounted and added; purchase price and weight are summed
 * beside it and take no discount. Quantities are in hundredths, so 300 means three units.
 */
#include "articles/functions/BundleSum.h"

#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/units/Currency.h"
#include "core/units/ExactRounding.h"
#include "core/units/Vat.h"

namespace {
// The currency the owner's amounts are in: a document line's own, else the article's.
int ownerCurrency(const Dict& owner)
{
    // The line's own key decides as soon as it exists, even when it says false.
    if (const Value* c = owner.find(KEY("FormArtklCurrency"))) return c->toBool() ? 1 : 0;
    return dicBool(owner, KEY("Euro")) ? 1 : 0;
}

int64_t atLeastOne(int64_t v) { return v > 0 ? v : 1; }
} // namespace

int64_t calcBundleSum(const Articles& arts, const Dict& bundle, int64_t* purchase, double* weight, bool wantEuro,
                      bool wantNet, double discountPercent, Link customer, bool store)
{
    if (purchase) *purchase = 0;
    if (weight) *weight = 0;
    const Value* members = bundle.find(KEY("ArtklBundleArray"));
    if (!members || !members->isArray()) return 0;
    const int64_t bundleUnit = atLeastOne(dicLong(bundle, KEY("Preiseinheit")));
    int64_t supplier = aktLiefPos(bundle);
    // An index that names no entry falls back to the first one, whose price unit then scales the
    // purchase sum.
    if (supplier < 0 || supplier >= liefCount(bundle)) supplier = 0;
    const int64_t supplierUnit = atLeastOne(liefLong(bundle, supplier, KEY("ArtklArtklLiefPE")));
    const int currency = ownerCurrency(bundle);
    const ArticleStore& list = arts.store();

    int64_t sum = 0;
    for (const Value& v : members->toArray().items()) {
        if (!v.isDict()) continue;
        Dict member = v.toDict();
        const Value found = list.dic4sortLink(dicLong(member, KEY("ArtklLink")));
        if (!found.isDict()) continue;
        const Dict article = found.toDict();
        const int64_t m = dicLong(member, KEY("ArtklAnzahl"));
        if (store) {
            // A line quantity of 100 is one unit, while m still selects the price row. The member
            // shares its data with the bundle, so the price is stored there although bundle is
            // const, and the fixed-price branch below picks it up at once.
            const int64_t unit = calcArtklVk(article, m, currency != 0, 100, ownVatRate, customer, true);
            dicSetLong(member, KEY("ArtklVK"), unit);
        }
        int64_t p = 0;
        if (const Value* fixed = member.find(KEY("ArtklVK"))) {
            const int64_t unit = convertCurrency(fixed->toInt64(), currency, wantEuro ? 1 : 0);
            // A unit price of 250 with quantity 300 and price unit 1 gives 250 * 300 / 100 = 750.
            // The product is formed in 128 bits so that it cannot overflow before the division.
            p = divideRounded(__int128(unit) * m * bundleUnit, 100, Rounding::TowardZero);
            if (!wantNet) p = grossFromNet(p, int(articleVatRate(article)));
        } else {
            p = calcArtklVk(article, m, wantEuro, m * bundleUnit, ownVatRate, customer, wantNet);
        }
        // Cut per member, so the sum can be lower than a discount on the total: 10 percent off 999
        // gives 899. If the multiplication yields no result, the full price stays.
        if (discountPercent != 0 && !dicBool(article, KEY("NoRabatt")))
            p = multiplyByFactor(p, (100.0 - discountPercent) / 100.0, 1, Rounding::TowardZero).value_or(p);
        sum += p;
        // Row choice and amount are passed apart: m selects the purchase row, the factor carries
        // quantity times the owner's unit, and calcArtklEk divides by the member's own price unit.
        if (purchase) *purchase += calcArtklEk(article, wantEuro, currentSupplier, m, double(m * supplierUnit) / 100.0);
        if (weight) *weight += double(m) * dicDouble(article, KEY("Gewicht")) / 100.0;
    }
    return sum;
}
