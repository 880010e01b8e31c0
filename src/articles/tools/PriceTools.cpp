/*
 * Reprices batches of articles and values the stock. The batch functions work in two passes: the
 * first computes all new prices into a plan, the second writes them, so one negative price refuses
 * the whole batch before anything has changed. changePrices and markupPrices share applyPlan for
 * the second pass; setIndividualPrices has its own, as it writes customer rows, which follow the
 * five level rows in "VkArray". Prices are whole hundredths and percentages hundredths of a
 * percent. Articles marked "Deleted" are left out.
 */
#include "articles/tools/PriceTools.h"

#include "articles/functions/EndDigits.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/store/ArticleStore.h"
#include "contacts/functions/PersonAddress.h"
#include "core/access/RecordAccess.h"
#include "framework/list/ListState.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/DecimalText.h"
#include "core/units/ExactRounding.h"
#include "core/units/Vat.h"

#include <algorithm>

namespace {
bool mainEuro() { return tavo.euro != 0; }
bool ownEuro(const Dict& a) { return dicBool(a, KEY("Euro")); }

bool hasMembers(const Dict& a)
{
    const Value* m = a.find(KEY("ArtklBundleArray"));
    return m && m->isArray() && !m->toArray().isEmpty();
}

// What one article of a batch gets: new level prices and new purchase row 0 by supplier entry.
struct Planned {
    Dict article;
    // Index 0 is VK1; an empty entry leaves that level as it is, unlike 0, which is written as a
    // price.
    std::array<std::optional<int64_t>, 5> levels;
    // Pairs of supplier entry index and new price.
    std::vector<std::pair<int64_t, int64_t>> purchase;
};

QString negativeRefusal(const Dict& a)
{
    return fmt(QStringLiteral("|Der Preis von \"%@\" würde negativ.|Es wurde kein Preis geändert."),
               dicString(a, KEY("ArtklBezeich")));
}

bool anyNegative(const Planned& p)
{
    for (const auto& l : p.levels)
        if (l && *l < 0) return true;
    for (const auto& e : p.purchase)
        if (e.second < 0) return true;
    return false;
}

ToolResult applyPlan(ArticleStore& store, const std::vector<Planned>& plan)
{
    // The whole plan is checked before the first write; the message names the first article with a
    // negative price. A price of 0 passes.
    for (const Planned& p : plan)
        if (anyNegative(p)) return {0, negativeRefusal(p.article)};
    ToolResult r;
    for (const Planned& p : plan) {
        Dict a = p.article;
        bool changed = false;
        // Only prices that differ are written, so an article whose new prices equal its old ones
        // is neither marked as changed nor counted. The result counts articles, not prices.
        for (int n = 0; n < 5; ++n)
            if (p.levels[n] && *p.levels[n] != artklVk(a, n)) {
                setArtklVk(a, n, *p.levels[n]);
                changed = true;
            }
        for (const auto& [entry, price] : p.purchase)
            if (price != artklEk(a, entry, 0)) {
                setArtklEk(a, entry, 0, price);
                changed = true;
            }
        if (changed) {
            store.setChanged(a);
            ++r.changed;
        }
    }
    return r;
}

// The current supplier's purchase price on the side and in the currency the article keeps its sale prices.
int64_t purchaseOnSaleSide(const Dict& a)
{
    return dicBool(a, KEY("Netto")) ? calcArtklEk(a, ownEuro(a)) : calcArtklEkBrutto(a, ownEuro(a));
}
} // namespace

StockValue stockValue(const std::vector<Dict>& articles)
{
    StockValue v;
    const bool euro = mainEuro();
    for (const Dict& a : articles) {
        if (dicBool(a, KEY("Deleted"))) continue;
        const int64_t b = dicLong(a, KEY("Bestand"));
        // A negative stock is only noted; it does not lower the sums.
        if (b < 0) v.negative = true;
        if (b <= 0) continue;
        // Such a bundle adds nothing to the value, but a negative "Bestand" of it has already set
        // the flag above.
        if (hasMembers(a) && dicLong(a, KEY("SollMan")) > 0) continue;
        const double whole = double(b) / 100.0;  // read as its shortest decimal: exact
        v.ekNetto += calcArtklEk(a, euro, currentSupplier, b, whole);
        v.ekBrutto += calcArtklEkBrutto(a, euro, currentSupplier, b, whole);
        const int64_t gross = calcArtklVk(a, 0, euro, b, ownVatRate, 0, false);
        v.vkBrutto += gross;
        // The net value is taken from each article's own gross amount and VAT rate, because the
        // rates can differ within the sum.
        v.vkNetto += netFromGross(gross, int(articleVatRate(a)));
    }
    return v;
}

QString endDigitsOfTag(int64_t tag)
{
    // Kept as text because leading zeros count: changePrices uses the number of digits as well as
    // the value, so "0" and "00" are different endings.
    static const char* const endings[] = {"0", "9", "00", "99", "000", "999"};
    return tag >= 0 && tag < 6 ? QString::fromLatin1(endings[tag]) : QString();
}

// A percent of 1000 means 10 %: for 999 the addition is (999000 + 5000) / 10000 = 100, giving
// 1099. The product is formed in 128 bits, where two 64-bit factors cannot overflow.
int64_t addPercent(int64_t source, int64_t percent)
{
    // Five thousandths added, then cut toward zero: a decrease of 10 % on 9,99 gives 9,00.
    return source + int64_t((__int128(source) * percent + 5000) / 10000);
}

ToolResult changePrices(ArticleStore& store, const std::vector<Dict>& articles, const PriceChange& c)
{
    int64_t ending = 0;
    if (c.round) {
        if (c.endDigits.isEmpty()) return {0, QStringLiteral("|Es muß mindestens eine Ziffer|beim Runden eingetragen sein")};
        bool ok = false;
        ending = c.endDigits.toLongLong(&ok);
        // toLongLong also accepts a sign and surrounding blanks, hence the check of each
        // character. The limit of 17 digits keeps the value within 64 bits.
        if (!ok || c.endDigits.size() > 17 || ending < 0
            || std::any_of(c.endDigits.begin(), c.endDigits.end(), [](QChar ch) { return !ch.isDigit(); }))
            return {0, QStringLiteral("|Beim Runden sind nur Ziffern als Endziffern möglich")};
    }
    std::vector<Planned> plan;
    for (const Dict& a : articles) {
        if (dicBool(a, KEY("Deleted"))) continue;
        Planned p{a, {}, {}};
        // Nothing is written before applyPlan, so each level is computed from the old prices. If
        // VK1 and VK2 are both set from VK1, VK2 still follows the VK1 from before the change.
        const int64_t vk1 = artklVk(a, 0);
        for (int n = 0; n < 5; ++n) {
            if (!c.levels[n]) continue;
            const int64_t own = artklVk(a, n);
            int64_t price;
            if (c.byAmount) {
                // A level without a price is no price to raise.
                if (own == 0) continue;
                price = own + c.amount;
            } else {
                const int64_t source = c.basis == PriceChange::FromPurchase ? purchaseOnSaleSide(a)
                                       : c.basis == PriceChange::FromItself ? own
                                                                           : vk1;
                price = addPercent(source, c.percent);
            }
            // Only positive prices are rounded: 0 stays "no price", and a negative one reaches the
            // check in applyPlan unaltered.
            if (c.round && price > 0) price = roundToEndDigits(c.roundMode, price, ending, int(c.endDigits.size()));
            p.levels[n] = price;
        }
        // Changes row 0 of every supplier entry. These prices are not rounded to the end digits.
        if (c.purchase)
            for (int64_t e = 0; e < liefCount(a); ++e) {
                const int64_t own = artklEk(a, e, 0);
                if (c.byAmount) {
                    if (own != 0) p.purchase.push_back({e, own + c.amount});
                    continue;
                }
                int64_t source = own;
                // The source has to be on the entry's own tax side: gross VK1 for an entry kept
                // gross, net VK1 otherwise. With the other bases the entry's own price is the
                // source.
                if (c.basis == PriceChange::FromVk1)
                    source = liefLong(a, e, KEY("ArtklSaveEkBrutto")) != 0 ? artklVkBrutto(0, a, ownEuro(a))
                                                                          : artklVkNetto(0, a, ownEuro(a));
                p.purchase.push_back({e, addPercent(source, c.percent)});
            }
        plan.push_back(std::move(p));
    }
    return applyPlan(store, plan);
}

ToolResult markupPrices(ArticleStore& store, const std::vector<Dict>& articles,
                        const std::array<std::optional<int64_t>, 5>& markups)
{
    std::vector<Planned> plan;
    for (const Dict& a : articles) {
        if (dicBool(a, KEY("Deleted"))) continue;
        const int64_t source = purchaseOnSaleSide(a);
        // Without a purchase price the sale prices stay: a markup on nothing is no price.
        if (source == 0) continue;
        Planned p{a, {}, {}};
        for (int n = 0; n < 5; ++n)
            if (markups[n]) p.levels[n] = addPercent(source, *markups[n]);
        plan.push_back(std::move(p));
    }
    return applyPlan(store, plan);
}

IndividualPriceTarget individualPriceTarget(const ListState* personList, bool group)
{
    if (!personList) return {};
    if (!group) {
        // Of several marked persons only the first in the list's order is the target.
        const std::vector<int> marked = personList->markedIndices();
        if (marked.empty()) return {};
        const Dict person = personList->store().dict(marked.front());
        return {dicLong(person, KEY("Link")), persAdrName1Disp(person, 0)};
    }
    const int pos = personList->groupPositionOfFilter(personList->aktFilter());
    if (pos < 0 || !personList->groupArray().at(pos).isDict()) return {};
    const Dict g = personList->groupArray().at(pos).toDict();
    const int64_t link = dicLong(g, KEY("Link"));
    // Checked before the offset is added, since the sum would otherwise look like a usable group
    // number.
    if (link == 0) return {};
    // The offset keeps a group apart from a person with the same Link, as both are answered in the
    // same field.
    return {link + PRICE_GROUP_OFF, dicString(g, KEY("Name"))};
}

QString individualPriceName(int64_t discount, int64_t baseLevel)
{
    // Levels count from 0 but are shown from 1, so level 2 reads VK3.
    return fmt(QStringLiteral("%@%% Rabatt auf VK%ld"), hundredthsText(discount), baseLevel + 1);
}

ToolResult setIndividualPrices(ArticleStore& store, const std::vector<Dict>& articles, int64_t persLink,
                               int64_t baseLevel, int64_t discount)
{
    // An unknown level falls back to VK1 before the row's name is made, so the name tells the
    // level really used.
    if (baseLevel < 0 || baseLevel > 4) baseLevel = 0;
    struct Row {
        Dict article;
        int64_t price;
    };
    std::vector<Row> plan;
    for (const Dict& a : articles) {
        if (dicBool(a, KEY("Deleted"))) continue;
        // A customer's row of price 0 is a price: a level without one gives none.
        const int64_t base = artklVk(a, baseLevel);
        if (base == 0) continue;
        // Cut toward zero after the whole product: 999 less 10 % is 999 * 9000 / 10000 = 899,
        // where addPercent with -1000 gives 900.
        const int64_t price = divideRounded(__int128(base) * (10000 - discount), 10000, Rounding::TowardZero);
        if (price < 0) return {0, negativeRefusal(a)};
        plan.push_back({a, price});
    }
    const QString name = individualPriceName(discount, baseLevel);
    ToolResult r;
    for (Row& p : plan) {
        // Indices 0 to 4 belong to the levels. A shorter list is filled up with empty rows first,
        // or an appended customer row would take the place of a level price.
        Array rows = dicArray(p.article, KEY("VkArray"));
        while (rows.size() < 5) rows.append(Value(Dict()));
        int found = -1;
        // Searched from the end, so if a customer has several rows the last one is updated and the
        // others stay as they are.
        for (int i = rows.size() - 1; i >= 5 && found < 0; --i)
            if (rows.at(i).isDict() && dicLong(rows.at(i).toDict(), KEY("ArtklVkKundenID")) == persLink) found = i;
        if (found < 0) {
            rows.append(Value(Dict()));
            found = rows.size() - 1;
        }
        // row shares its content with the array's entry, so the values set here reach the article.
        Dict row = rows.at(found).toDict();
        dicSetLong(row, KEY("ArtklVkKundenID"), persLink);
        dicSetLong(row, KEY("ArtklPreis"), p.price);
        dicSetString(row, KEY("Name"), name);
        store.setChanged(p.article);
        // Counts every planned article, even if its row already held this price.
        ++r.changed;
    }
    return r;
}
