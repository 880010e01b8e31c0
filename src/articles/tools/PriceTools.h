#pragma once
#include "core/values/Values.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class ArticleStore;
class ListState;

// The stock value and the bulk price tools of the article list, on the
// articles the list hands over (its marked ones, or for the markup its
// selected rows). Amounts are cents, quantities hundredths, percentages
// hundredths of a percent (10 % = 1000), all in exact integers.
//
// A batch is checked whole before anything is written: when one price would
// become negative, no article of the batch is changed and the message names
// the first article it refuses. Every article written is marked changed.

// ---- Stock value

struct StockValue {
    int64_t ekNetto = 0, ekBrutto = 0, vkNetto = 0, vkBrutto = 0;
    bool negative = false;  // an article had a negative stock (it adds nothing)
};
// The value of the stock ("Bestand") of the articles that are not deleted, at
// the current supplier's purchase price for the whole stock and at the sale
// price the levels give for it, in the main currency. Stock 0 adds nothing.
// A bundle whose stock follows its members ("SollMan" above 0) adds nothing:
// its goods are its members' and count there.
StockValue stockValue(const std::vector<Dict>& articles);

// ---- Bulk price change

// By percentage the source of a level is the level itself, VK1 (as it was
// before the change) or the current supplier's purchase price on the side and
// in the currency of the article's sale prices; a purchase row's source is
// itself, or for base VK1 the price of VK1 on the row's side. By amount only
// prices that are set change. Rounding applies to the levels only.
struct PriceChange {
    enum Basis { FromItself = 0, FromPurchase = 1, FromVk1 = 2 };
    bool byAmount = false;          // else by percentage
    int64_t percent = 0;            // hundredths of a percent
    int64_t amount = 0;             // cents
    int64_t basis = FromItself;
    std::array<bool, 5> levels{};   // VK1 .. VK5
    bool purchase = false;          // also row 0 of every supplier's purchase scale
    bool round = false;
    int roundMode = 1;              // 0 up, 1 nearest, 2 down
    QString endDigits;              // "99", "0", ...
};
// The end digits the pop-up's item puts into the field ("0", "9", "00",
// "99", "000", "999"); empty for any other tag.
QString endDigitsOfTag(int64_t tag);
// source changed by the percentage, the change rounded half away from zero
// to whole cents (+10 % on 9.99 gives 10.99, -10 % gives 8.99).
int64_t addPercent(int64_t source, int64_t percent);

struct ToolResult {
    int64_t changed = 0;
    QString refusal;  // the German message when nothing was changed for a reason
};
ToolResult changePrices(ArticleStore& store, const std::vector<Dict>& articles, const PriceChange& change);

// ---- Markup from the purchase price

// Each level whose markup is given (hundredths of a percent) becomes the
// current supplier's purchase price on the side and in the currency of the
// article's sale prices (net for an article with net prices, else gross) plus
// the markup; the others stay. An article without purchase price keeps its
// prices.
ToolResult markupPrices(ArticleStore& store, const std::vector<Dict>& articles,
                        const std::array<std::optional<int64_t>, 5>& markups);

// ---- Individual price

// Whom an individual price is for, as the person list shows it: the first
// marked person, or in group mode the person group its group filter shows;
// persLink 0 when there is none (or no person list).
struct IndividualPriceTarget {
    int64_t persLink = 0;
    QString name;
};
IndividualPriceTarget individualPriceTarget(const ListState* personList, bool group);

// The name of an individual price row: "10% Rabatt auf VK1".
QString individualPriceName(int64_t discount, int64_t baseLevel);
// Gives each article a price row for the customer or person group of
// persLink (a person's Link, or PRICE_GROUP_OFF + a group's Link): the price
// of level baseLevel (0..4) less the discount (hundredths of a percent),
// cut to whole cents. The row for persLink from row 5 on is updated, else
// one is appended after the five levels (padded as needed). An article whose
// base level has no price gets no row.
ToolResult setIndividualPrices(ArticleStore& store, const std::vector<Dict>& articles, int64_t persLink,
                               int64_t baseLevel, int64_t discount);
