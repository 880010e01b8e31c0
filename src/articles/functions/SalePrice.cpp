#include "articles/functions/SalePrice.h"

#include "articles/functions/PriceRows.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/Currency.h"
#include "core/units/ExactRounding.h"
#include "core/units/Vat.h"

#include <vector>

namespace {
int64_t vatRateOfSlot(int64_t idx) { return tavo.mwst[idx >= 0 && idx < 7 ? idx : 2]; }
} // namespace

int64_t articleVatRate(const Dict& article) { return vatRateOfSlot(dicLong(article, KEY("MwstIdx"))); }

namespace {
// The scale rule: a row qualifies when its threshold is at most the quantity
// and above the best threshold so far.
struct RowChoice {
    int64_t quantity;
    int chosen = -1;
    int64_t best = -1;
    int64_t price = 0;
    void consider(int index, int64_t threshold, int64_t rowPrice)
    {
        if (threshold > quantity || threshold <= best) return;
        best = threshold;
        chosen = index;
        price = rowPrice;
    }
};

// A number as dicLong reads it (another kind is reported and reads as 0).
int64_t entryLong(const Dict& d, const DictEntry& e)
{
    return e.value.isNumber() ? e.value.toInt64() : dicLong(d, e.key);
}

// What the rules read of a sale price row, each key found once.
struct RowFigures {
    int64_t id = 0;
    int64_t threshold = 0;
    int64_t price = 0;
};

RowFigures rowFigures(const Dict& row)
{
    static const Key idKey = KEY("ArtklVkKundenID");
    static const Key thresholdKey = KEY("ArtklAnzahl");
    static const Key priceKey = KEY("ArtklPreis");
    RowFigures f;
    for (const DictEntry& e : row.entries()) {
        if (e.key == idKey) f.id = entryLong(row, e);
        else if (e.key == thresholdKey) f.threshold = entryLong(row, e);
        else if (e.key == priceKey) f.price = entryLong(row, e);
    }
    return f;
}

// What the price reads of the article itself, in one pass over its entries
// (one binary search per key costs more, in mispredicted branches, than
// reading the few dozen entries straight through).
struct ArticleFigures {
    const Value* rows = nullptr;
    bool netto = false;
    bool euro = false;
    // Read when the price needs them, as dicLong reads them.
    const DictEntry* vatSlot = nullptr;
    const DictEntry* priceUnit = nullptr;
    int64_t vatRate(const Dict& article) const { return vatRateOfSlot(vatSlot ? entryLong(article, *vatSlot) : 0); }
    int64_t unit(const Dict& article) const { return priceUnit ? entryLong(article, *priceUnit) : 0; }
};

ArticleFigures articleFigures(const Dict& article)
{
    static const Key rowsKey = KEY("VkArray");
    static const Key nettoKey = KEY("Netto");
    static const Key euroKey = KEY("Euro");
    static const Key vatKey = KEY("MwstIdx");
    static const Key unitKey = KEY("Preiseinheit");
    ArticleFigures f;
    for (const DictEntry& e : article.entries()) {
        if (e.key == rowsKey) f.rows = &e.value;
        else if (e.key == nettoKey) f.netto = e.value.toBool();
        else if (e.key == euroKey) f.euro = e.value.toBool();
        else if (e.key == vatKey) f.vatSlot = &e;
        else if (e.key == unitKey) f.priceUnit = &e;
    }
    return f;
}

// The parts of a price lie anywhere in memory (the article, its rows, the
// customer). What the next step reads is fetched ahead, so that the waits
// for memory overlap instead of following one another.
void prefetchEntries(const Dict& d)
{
    const std::vector<DictEntry>& e = d.entries();
    const char* p = reinterpret_cast<const char*>(e.data());
    const char* const end = reinterpret_cast<const char*>(e.data() + e.size());
    for (; p < end; p += 64) __builtin_prefetch(p);
}

void prefetchRows(const std::vector<Value>& rows)
{
    const char* p = reinterpret_cast<const char*>(rows.data());
    const char* const end = reinterpret_cast<const char*>(rows.data() + rows.size());
    for (; p < end; p += 64) __builtin_prefetch(p);
    for (const Value& r : rows)
        if (r.isDict()) prefetchEntries(r.toDict());
}

// The customer's place in the person list, or -1. Only the place is looked
// up: the person's own record is read when a rule needs it (fixed level,
// groups), which most prices with customer rows never do.
int customerIndex(Link link)
{
    if (link == 0 || link == -1) return -1;
    return persons().store().indexOfLink(link);
}

// The group rows, from the last row down to row 5 (the last of equal
// thresholds), of the groups the person belongs to.
void chooseGroupRow(RowChoice& choice, const std::vector<Value>& rows, const Dict& person)
{
    const Value* g = person.find(KEY("GroupIdxSet"));
    if (!g || !g->isIndexSet()) return;
    const IndexSet groups = g->toIndexSet();
    for (int i = int(rows.size()) - 1; i >= 5; --i) {
        if (!rows[size_t(i)].isDict()) continue;
        const RowFigures f = rowFigures(rows[size_t(i)].toDict());
        if ((f.id & PRICE_GROUP_OFF) && f.id > 0 && groups.contains(uint64_t(f.id ^ PRICE_GROUP_OFF)))
            choice.consider(i, f.threshold, f.price);
    }
}

} // namespace

int64_t calcArtklVk(const Dict& article, int64_t quantity, bool wantEuro, int64_t lineQuantity, int64_t vatRate,
                    Link customerLink, bool wantNet, double* discount)
{
    prefetchEntries(article);
    const ArticleFigures art = articleFigures(article);
    const Value* vk = art.rows;
    static const std::vector<Value> noRows;
    const std::vector<Value>& rows = vk && vk->isArray() ? vk->toArray().items() : noRows;
    prefetchRows(rows);
    // The customer is looked up while the rows arrive.
    const int customer = customerIndex(customerLink);
    const int n = int(rows.size());

    // One pass reads every row once: the customer's own rows and the general
    // rows with a price are chosen side by side.
    const int64_t wanted = quantity == INT64_MIN ? INT64_MAX : (quantity < 0 ? -quantity : quantity);
    RowChoice own{wanted};
    RowChoice general{wanted};
    bool groupRows = false;
    for (int i = 0; i < n; ++i) {
        if (!rows[size_t(i)].isDict()) continue;
        const RowFigures f = rowFigures(rows[size_t(i)].toDict());
        if (f.id == 0) {
            if (f.price != 0) general.consider(i, f.threshold, f.price);
        } else if (customer >= 0) {
            if (f.id == customerLink) own.consider(i, f.threshold, f.price);
            if (i >= 5 && (f.id & PRICE_GROUP_OFF) && f.id > 0) groupRows = true;
        }
    }

    RowChoice choice = own;
    if (customer >= 0 && choice.chosen < 0) {
        const Dict person = persons().store().dict(customer);
        if (groupRows) chooseGroupRow(choice, rows, person);
        // A fixed level whose row has no price falls back to the general rows.
        const int64_t level = dicLong(person, KEY("Fixpreis"));
        if (choice.chosen < 0 && level >= 1 && level <= n && rows[size_t(level - 1)].isDict()) {
            const int64_t p = dicLong(rows[size_t(level - 1)].toDict(), KEY("ArtklPreis"));
            if (p != 0) {
                choice.chosen = int(level - 1);
                choice.price = p;
            }
        }
    }
    if (choice.chosen < 0) choice = general;
    if (choice.chosen < 0) return 0;

    if (discount) {
        const double d = dicDouble(rows[size_t(choice.chosen)].toDict(), KEY("ArtklVkRabatt"));
        if (d != 0) *discount = d;
    }

    int64_t price = choice.price;
    const bool netto = art.netto;
    int64_t rate = vatRate < 0 ? art.vatRate(article) : vatRate;
    if (vatRate == 0 && wantNet && !netto) rate = art.vatRate(article);
    if (netto && !wantNet) price = grossFromNet(price, int(rate));
    else if (!netto && wantNet) price = netFromGross(price, int(rate));

    if (lineQuantity != noQuantity) {
        int64_t unit = art.unit(article);
        if (unit <= 0) unit = 1;
        price = divideRounded(__int128(lineQuantity) * price, __int128(100) * unit, Rounding::HalfAwayFromZero);
    }
    return convertCurrency(price, art.euro ? 1 : 0, wantEuro ? 1 : 0);
}

int64_t artklVkBrutto(int64_t n, const Dict& article, bool wantEuro)
{
    int64_t price = artklVk(article, n);
    if (dicBool(article, KEY("Netto"))) price = grossFromNet(price, int(articleVatRate(article)));
    return convertCurrency(price, dicBool(article, KEY("Euro")) ? 1 : 0, wantEuro ? 1 : 0);
}

int64_t artklVkNetto(int64_t n, const Dict& article, bool wantEuro)
{
    int64_t price = artklVk(article, n);
    if (!dicBool(article, KEY("Netto"))) price = netFromGross(price, int(articleVatRate(article)));
    return convertCurrency(price, dicBool(article, KEY("Euro")) ? 1 : 0, wantEuro ? 1 : 0);
}
