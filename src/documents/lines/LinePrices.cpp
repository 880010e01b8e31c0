/*
 * Computes a line's gross and net sale and purchase prices from its stored fields. The four price
 * functions read one stored amount, bring it to the wanted currency and VAT side and pair it with
 * its price unit. The four amount functions hand that result to finish(), which also writes the
 * shared layout state, so a later call replaces the price left by an earlier one.
 */
#include "documents/lines/LinePrices.h"

#include "core/access/RecordAccess.h"
#include "core/units/Currency.h"
#include "core/units/ExactRounding.h"
#include "core/units/Vat.h"
#include "forms/layout/LayState.h"

namespace {
int lineCurrencyFlag(const Dict& line) { return dicLong(line, KEY("FormArtklCurrency")) == 0 ? 1 : 0; }
int rateOf(const Dict& line) { return int(dicLong(line, KEY("FormArtklMwst"))); }
// A price unit of 0 or less counts as 1, so the divisions in LinePrice get no zero from a line.
int64_t unitOf(const Dict& line, Key key)
{
    const int64_t pe = dicLong(line, key);
    return pe > 0 ? pe : 1;
}

int64_t finish(const LinePrice& p, int64_t quantity, double* unitPrice)
{
    lay.lastUnitPrice = p.price;
    if (unitPrice) *unitPrice = p.unitPrice();
    if (quantity == lineUnitQuantity) return p.price;
    return p.amount(quantity);
}
} // namespace

int64_t LinePrice::amount(int64_t quantity) const
{
    // With 1999 cents per piece and a quantity of 250 (2.5 pieces) this is 499750 / 100 = 4997.5,
    // rounded to 4998. The product is formed in 128 bits, as it could exceed 64.
    return divideRounded(__int128(price) * quantity, __int128(100) * priceUnit, Rounding::HalfAwayFromZero);
}

int64_t LinePrice::unitCents() const { return divideRounded(price, priceUnit, Rounding::HalfAwayFromZero); }

LinePrice lineVkBruttoPrice(const Dict& line, bool wantEuro)
{
    const int64_t p = convertCurrency(dicMoney(line, KEY("FormArtklBrutto")), lineCurrencyFlag(line), wantEuro ? 1 : 0);
    return {p, unitOf(line, KEY("FormArtklPEVk"))};
}

LinePrice lineVkNettoPrice(const Dict& line, bool wantEuro)
{
    const int64_t p = convertCurrency(dicMoney(line, KEY("FormArtklBrutto")), lineCurrencyFlag(line), wantEuro ? 1 : 0);
    return {netFromGross(p, rateOf(line)), unitOf(line, KEY("FormArtklPEVk"))};
}

LinePrice lineEkNettoPrice(const Dict& line, bool wantEuro)
{
    int64_t p = dicMoney(line, KEY("FormArtklEkNetto"));
    // The flag says that the stored amount is gross despite its key, so the VAT comes off here;
    // lineEkBruttoPrice() tests it the other way round.
    if (dicBool(line, KEY("FormArtklSaveEkBrutto"))) p = netFromGross(p, rateOf(line));
    return {convertCurrency(p, lineCurrencyFlag(line), wantEuro ? 1 : 0), unitOf(line, KEY("FormArtklPEEk"))};
}

LinePrice lineEkBruttoPrice(const Dict& line, bool wantEuro)
{
    int64_t p = dicMoney(line, KEY("FormArtklEkNetto"));
    if (!dicBool(line, KEY("FormArtklSaveEkBrutto"))) p = grossFromNet(p, rateOf(line));
    return {convertCurrency(p, lineCurrencyFlag(line), wantEuro ? 1 : 0), unitOf(line, KEY("FormArtklPEEk"))};
}

int64_t lineVkBrutto(const Dict& line, bool wantEuro, int64_t quantity, double* unitPrice)
{
    return finish(lineVkBruttoPrice(line, wantEuro), quantity, unitPrice);
}

int64_t lineVkNetto(const Dict& line, bool wantEuro, int64_t quantity, double* unitPrice)
{
    return finish(lineVkNettoPrice(line, wantEuro), quantity, unitPrice);
}

int64_t lineEkNetto(const Dict& line, bool wantEuro, int64_t quantity, double* unitPrice)
{
    return finish(lineEkNettoPrice(line, wantEuro), quantity, unitPrice);
}

int64_t lineEkBrutto(const Dict& line, bool wantEuro, int64_t quantity, double* unitPrice)
{
    return finish(lineEkBruttoPrice(line, wantEuro), quantity, unitPrice);
}
