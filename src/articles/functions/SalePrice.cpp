#include "articles/functions/SalePrice.h"

#include "articles/functions/PriceRows.h"
#include "articles/store/Articles.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/Currency.h"
#include "core/units/ExactRounding.h"
#include "core/units/Vat.h"

#include <optional>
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

// The sale price rows as the record holds them.
struct RecordRows {
    const std::vector<Value>& rows;
    int size() const { return int(rows.size()); }
    bool isDict(int i) const { return rows[size_t(i)].isDict(); }
    RowFigures figures(int i) const { return rowFigures(rows[size_t(i)].toDict()); }
    // A fixed level's price, as dicLong reads it.
    int64_t price(int i) const { return dicLong(rows[size_t(i)].toDict(), KEY("ArtklPreis")); }
};

// The same rows from the article's price block.
struct BlockRows {
    const PriceBlockRow* rows;
    int n;
    int size() const { return n; }
    bool isDict(int i) const { return rows[i].node != nullptr; }
    RowFigures figures(int i) const { return {rows[i].id, rows[i].threshold, rows[i].price}; }
    int64_t price(int i) const { return rows[i].price; }
};

// The group rows, from the last row down to row 5 (the last of equal
// thresholds), of the groups the person belongs to.
template <class Rows>
void chooseGroupRow(RowChoice& choice, const Rows& rows, const Dict& person)
{
    const Value* g = person.find(KEY("GroupIdxSet"));
    if (!g || !g->isIndexSet()) return;
    const IndexSet groups = g->toIndexSet();
    for (int i = rows.size() - 1; i >= 5; --i) {
        if (!rows.isDict(i)) continue;
        const RowFigures f = rows.figures(i);
        if ((f.id & PRICE_GROUP_OFF) && f.id > 0 && groups.contains(uint64_t(f.id ^ PRICE_GROUP_OFF)))
            choice.consider(i, f.threshold, f.price);
    }
}

// The chosen row (-1: none) and its price, by the rules of calcArtklVk.
template <class Rows>
RowChoice chooseRow(const Rows& rows, int64_t quantity, int customer, Link customerLink)
{
    const int n = rows.size();
    // One pass reads every row once: the customer's own rows and the general
    // rows with a price are chosen side by side.
    const int64_t wanted = quantity == INT64_MIN ? INT64_MAX : (quantity < 0 ? -quantity : quantity);
    RowChoice own{wanted};
    RowChoice general{wanted};
    bool groupRows = false;
    for (int i = 0; i < n; ++i) {
        if (!rows.isDict(i)) continue;
        const RowFigures f = rows.figures(i);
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
        if (choice.chosen < 0 && level >= 1 && level <= n && rows.isDict(int(level - 1))) {
            const int64_t p = rows.price(int(level - 1));
            if (p != 0) {
                choice.chosen = int(level - 1);
                choice.price = p;
            }
        }
    }
    return choice.chosen < 0 ? general : choice;
}

// What the price reads of the article beside its rows.
struct PriceKeys {
    bool netto;
    bool euro;
    int64_t vatRate;
    int64_t unit;
};

// The tax side, the line amount and the currency of the chosen price.
int64_t finishPrice(int64_t price, const PriceKeys& art, bool wantEuro, int64_t lineQuantity, int64_t vatRate,
                    bool wantNet)
{
    const bool netto = art.netto;
    int64_t rate = vatRate < 0 ? art.vatRate : vatRate;
    if (vatRate == 0 && wantNet && !netto) rate = art.vatRate;
    if (netto && !wantNet) price = grossFromNet(price, int(rate));
    else if (!netto && wantNet) price = netFromGross(price, int(rate));

    if (lineQuantity != noQuantity) {
        int64_t unit = art.unit;
        if (unit <= 0) unit = 1;
        price = divideRounded(__int128(lineQuantity) * price, __int128(100) * unit, Rounding::HalfAwayFromZero);
    }
    return convertCurrency(price, art.euro ? 1 : 0, wantEuro ? 1 : 0);
}

void takeDiscount(double* discount, const std::vector<Value>& rows, int chosen)
{
    if (!discount) return;
    const double d = dicDouble(rows[size_t(chosen)].toDict(), KEY("ArtklVkRabatt"));
    if (d != 0) *discount = d;
}

const std::vector<Value>& noRows()
{
    static const std::vector<Value> none;
    return none;
}

// The price from the article's block, which the caller checked against the record.
int64_t blockPrice(const ArticlePriceBlocks& blocks, const PriceBlock& b, int64_t quantity, bool wantEuro,
                   int64_t lineQuantity, int64_t vatRate, int customer, Link customerLink, bool wantNet,
                   double* discount)
{
    const RowChoice choice = chooseRow(BlockRows{blocks.rows(b), b.itemCount}, quantity, customer, customerLink);
    if (choice.chosen < 0) return 0;
    if (discount) takeDiscount(discount, b.rowsNode->items, choice.chosen);
    return finishPrice(choice.price, {b.netto, b.euro, tavo.mwst[b.vatSlot], b.unit}, wantEuro, lineQuantity,
                       vatRate, wantNet);
}

// The price read from the record itself; the customer's place is looked up
// while the rows arrive unless the caller has it already.
int64_t recordPrice(const Dict& article, int64_t quantity, bool wantEuro, int64_t lineQuantity, int64_t vatRate,
                    Link customerLink, bool wantNet, double* discount, std::optional<int> customerPlace)
{
    prefetchEntries(article);
    const ArticleFigures art = articleFigures(article);
    const Value* vk = art.rows;
    const std::vector<Value>& rows = vk && vk->isArray() ? vk->toArray().items() : noRows();
    prefetchRows(rows);
    const int customer = customerPlace ? *customerPlace : customerIndex(customerLink);
    const RowChoice choice = chooseRow(RecordRows{rows}, quantity, customer, customerLink);
    if (choice.chosen < 0) return 0;
    takeDiscount(discount, rows, choice.chosen);
    // The VAT slot and the price unit are read only when the price needs them.
    const bool needsRate = vatRate < 0 || (vatRate == 0 && wantNet && !art.netto);
    const PriceKeys keys{art.netto, art.euro, needsRate ? art.vatRate(article) : 0,
                         lineQuantity != noQuantity ? art.unit(article) : 0};
    return finishPrice(choice.price, keys, wantEuro, lineQuantity, vatRate, wantNet);
}

} // namespace

int64_t calcArtklVkFromRecord(const Dict& article, int64_t quantity, bool wantEuro, int64_t lineQuantity,
                              int64_t vatRate, Link customerLink, bool wantNet, double* discount)
{
    return recordPrice(article, quantity, wantEuro, lineQuantity, vatRate, customerLink, wantNet, discount, {});
}

int64_t calcArtklVk(const Dict& article, int64_t quantity, bool wantEuro, int64_t lineQuantity, int64_t vatRate,
                    Link customerLink, bool wantNet, double* discount)
{
    // A store's article is read from its price block: one lookup, the block
    // and the few places of the record it is checked against, all fetched at
    // once, while the customer is looked up.
    const DictNode* node = article.node();
    __builtin_prefetch(node);
    const ArticleStore& store = articles().store();
    const ArticlePriceBlocks& blocks = store.priceBlocks();
    const int customer = customerIndex(customerLink);
    const PriceBlock* b = store.priceBlock(article);
    if (b) blocks.prefetch(*b);
    if (!b || !blocks.matches(*b, article))
        return recordPrice(article, quantity, wantEuro, lineQuantity, vatRate, customerLink, wantNet, discount,
                           customer);
    return blockPrice(blocks, *b, quantity, wantEuro, lineQuantity, vatRate, customer, customerLink, wantNet,
                      discount);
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
