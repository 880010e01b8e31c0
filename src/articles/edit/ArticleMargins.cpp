/*
 * Computes margins both ways between purchase and net price, using 128-bit products so that large
 * amounts do not overflow midway.
 */
#include "articles/edit/ArticleMargins.h"

namespace {
// a / b rounded half away from zero (b > 0).
int64_t roundedQuotient(__int128 a, __int128 b)
{
    // Adding half the divisor, with everything doubled to stay whole: 5 / 2 becomes (10 + 2) / 4 =
    // 3, and -5 / 2 gives -3.
    const __int128 q = (a < 0 ? -a : a) * 2 + b;
    const __int128 r = q / (2 * b);
    return int64_t(a < 0 ? -r : r);
}
} // namespace

int64_t marginPercent(int64_t net, int64_t purchase, bool onPurchase)
{
    const int64_t base = onPurchase ? purchase : net;
    if (base == 0) return 0;
    const __int128 margin = __int128(net) - purchase;
    // roundedQuotient needs a positive divisor; the sign of the base is put back afterwards.
    const __int128 b = base < 0 ? -__int128(base) : __int128(base);
    const int64_t p = roundedQuotient(margin * 10000, b);
    return base < 0 ? -p : p;
}

int64_t marginFromPercent(int64_t purchase, int64_t percent, bool onPurchase, bool* capped)
{
    if (capped) *capped = false;
    if (onPurchase) return int64_t(__int128(purchase) * percent / 10000);
    // At 10000 the divisor below would be zero, beyond it negative.
    if (percent >= 10000) {
        if (capped) *capped = true;
        percent = maxSaleMarginPercent;
    }
    return int64_t(__int128(purchase) * percent / (10000 - percent));
}

MarginLine marginLine(int64_t net, int64_t purchase, bool onPurchase)
{
    MarginLine line;
    if (net != 0) line.margin = net - purchase;
    line.percent = marginPercent(net, purchase, onPurchase);
    return line;
}
