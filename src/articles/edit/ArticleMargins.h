#pragma once
#include <cstdint>
#include <optional>

// The margin of a sale price level against the purchase price, and the sale
// price from a margin, in exact integers: amounts in cents, percentages in
// hundredths of a percent (12,5 % is 1250). "On the purchase price" is the
// setting "GewinnProzAufEK" (a markup); otherwise the percentage is of the
// net sale price.

// The margin percentage of a net price over a purchase price, rounded half
// away from zero; 0 when the base (purchase or net price) is 0.
int64_t marginPercent(int64_t net, int64_t purchase, bool onPurchase);

// The margin in cents of a percentage over a purchase price, cut toward zero
// from the exact quotient: on the purchase price purchase × p, on the sale
// price purchase × p / (1 − p), so that the margin is p of the net price
// (60 % on 1,00 gives 1,50 and a net price of 2,50). A percentage on the sale
// price must stay below 100 %: `capped` is set and 99,99 % used.
int64_t marginFromPercent(int64_t purchase, int64_t percent, bool onPurchase, bool* capped = nullptr);

// What the margin line of the dialog shows for a level.
struct MarginLine {
    std::optional<int64_t> margin;  // none when the net price is 0
    int64_t percent = 0;            // hundredths of a percent
};
MarginLine marginLine(int64_t net, int64_t purchase, bool onPurchase);

// The highest margin percentage on the sale price (99,99 %).
constexpr int64_t maxSaleMarginPercent = 9999;
