#include "articles/functions/SalePrice.h"

#include "articles/functions/PriceRows.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/Currency.h"
#include "core/units/ExactRounding.h"
#include "core/units/Vat.h"

#include <optional>
#include <vector>

int64_t articleVatRate(const Dict& article)
{
    const int64_t idx = dicLong(article, KEY("MwstIdx"));
    return tavo.mwst[idx >= 0 && idx < 7 ? idx : 2];
}

namespace {
// The scale rule: a row qualifies when its threshold is at most the quantity
// and above the best threshold so far.
struct RowChoice {
    int64_t quantity;
    int chosen = -1;
    int64_t best = -1;
    int64_t price = 0;
    void consider(int index, const Dict& row)
    {
        const int64_t threshold = dicLong(row, KEY("ArtklAnzahl"));
        if (threshold > quantity || threshold <= best) return;
        best = threshold;
        chosen = index;
        price = dicLong(row, KEY("ArtklPreis"));
    }
};

// The parts of a price lie anywhere in memory (the article, its rows, the
// customer). Their entries are fetched ahead, all at once, so that the waits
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

// What the price rules read of the customer. Made without allocating: the
// person's dictionary and group set are shared, never new empty ones.
struct Customer {
    std::optional<Dict> person;
    std::optional<IndexSet> groups;
    int64_t fixLevel = 0;
};

Customer customerOf(Link link)
{
    Customer c;
    if (link == 0 || link == -1) return c;
    c.person = pers4Link(persons(), link);
    if (!c.person) return c;
    prefetchEntries(*c.person);
    c.fixLevel = dicLong(*c.person, KEY("Fixpreis"));
    if (const Value* g = c.person->find(KEY("GroupIdxSet")); g && g->isIndexSet()) c.groups = g->toIndexSet();
    return c;
}

int64_t customerId(const Dict& row) { return dicLong(row, KEY("ArtklVkKundenID")); }

} // namespace

int64_t calcArtklVk(const Dict& article, int64_t quantity, bool wantEuro, int64_t lineQuantity, int64_t vatRate,
                    Link customerLink, bool wantNet, double* discount)
{
    // The customer is looked up while the article's entries arrive.
    prefetchEntries(article);
    const Customer customer = customerOf(customerLink);
    const Value* vk = article.find(KEY("VkArray"));
    static const std::vector<Value> noRows;
    const std::vector<Value>& rows = vk && vk->isArray() ? vk->toArray().items() : noRows;
    const int n = int(rows.size());
    prefetchRows(rows);

    RowChoice choice{quantity == INT64_MIN ? INT64_MAX : (quantity < 0 ? -quantity : quantity)};
    if (customer.person) {
        for (int i = 0; i < n; ++i)
            if (rows[size_t(i)].isDict() && customerId(rows[size_t(i)].toDict()) == customerLink)
                choice.consider(i, rows[size_t(i)].toDict());
        if (choice.chosen < 0 && customer.groups) {
            for (int i = n - 1; i >= 5; --i) {
                if (!rows[size_t(i)].isDict()) continue;
                const Dict row = rows[size_t(i)].toDict();
                const int64_t id = customerId(row);
                if ((id & PRICE_GROUP_OFF) && id > 0 && customer.groups->contains(uint64_t(id ^ PRICE_GROUP_OFF)))
                    choice.consider(i, row);
            }
        }
        // A fixed level whose row has no price falls back to the general rows.
        const int64_t level = customer.fixLevel;
        if (choice.chosen < 0 && level >= 1 && level <= n && rows[size_t(level - 1)].isDict()) {
            const int64_t p = dicLong(rows[size_t(level - 1)].toDict(), KEY("ArtklPreis"));
            if (p != 0) {
                choice.chosen = int(level - 1);
                choice.price = p;
            }
        }
    }
    if (choice.chosen < 0) {
        for (int i = 0; i < n; ++i) {
            if (!rows[size_t(i)].isDict()) continue;
            const Dict row = rows[size_t(i)].toDict();
            if (customerId(row) == 0 && dicLong(row, KEY("ArtklPreis")) != 0) choice.consider(i, row);
        }
    }
    if (choice.chosen < 0) return 0;

    if (discount) {
        const double d = dicDouble(rows[size_t(choice.chosen)].toDict(), KEY("ArtklVkRabatt"));
        if (d != 0) *discount = d;
    }

    int64_t price = choice.price;
    const bool netto = dicBool(article, KEY("Netto"));
    int64_t rate = vatRate < 0 ? articleVatRate(article) : vatRate;
    if (vatRate == 0 && wantNet && !netto) rate = articleVatRate(article);
    if (netto && !wantNet) price = grossFromNet(price, int(rate));
    else if (!netto && wantNet) price = netFromGross(price, int(rate));

    if (lineQuantity != noQuantity) {
        int64_t unit = dicLong(article, KEY("Preiseinheit"));
        if (unit <= 0) unit = 1;
        price = divideRounded(__int128(lineQuantity) * price, __int128(100) * unit, Rounding::HalfAwayFromZero);
    }
    return convertCurrency(price, dicBool(article, KEY("Euro")) ? 1 : 0, wantEuro ? 1 : 0);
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
