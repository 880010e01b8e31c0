/*
 * Converts amounts between the two currencies with a factor from the settings. Each conversion
 * reads the factor afresh through usableFactor, so a changed setting takes effect at once.
 */
#include "core/units/Currency.h"

#include "core/access/PrefAccess.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/units/ExactRounding.h"

#include <cmath>

namespace {
bool warned = false;

// The factor, or 0 when it is unset or unusable (reported once until it is set).
double usableFactor()
{
    double f = prefDouble(KEY("EuroFaktor"), 0.0);
    if (std::isfinite(f) && f > 0) {
        // A usable factor clears the flag, so a later unusable one is reported again.
        warned = false;
        return f;
    }
    if (!warned) {
        warned = true;
        logError(fmt(QStringLiteral("EuroFaktor %@ cannot convert: amounts stay unconverted"), f));
    }
    return 0;
}

bool isFirst(int flag) { return flag != 0; }
} // namespace

QString currencySymbol(int flag)
{
    return prefString(isFirst(flag) ? KEY("SymbolEuro") : KEY("SymbolCHF"));
}

double euroFactor() { return usableFactor(); }

int64_t fromOtherCurrency(int64_t cents)
{
    double f = usableFactor();
    if (f == 0) return cents;
    // When the product gives no result, the amount comes back unconverted, as it does without a
    // factor.
    return multiplyByFactor(cents, f, 1, Rounding::HalfAwayFromZero).value_or(cents);
}

int64_t toOtherCurrency(int64_t cents)
{
    // Zero needs no factor, so it returns before the setting is read and cannot cause the protocol
    // entry.
    if (cents == 0) return 0;
    double f = usableFactor();
    if (f == 0) return cents;
    return divideByFactor(cents, f, Rounding::HalfAwayFromZero).value_or(cents);
}

int64_t convertCurrency(int64_t cents, int fromFlag, int toFlag)
{
    // Flags are compared as first or not first, so 1 and 2 mean the same currency. With a factor
    // of 1.5, 200 cents from flag 1 to flag 0 become 300.
    if (isFirst(fromFlag) == isFirst(toFlag)) return cents;
    return isFirst(fromFlag) ? fromOtherCurrency(cents) : toOtherCurrency(cents);
}

double euroFactorValue(int flag, double value)
{
    if (flag) return value;
    double f = usableFactor();
    return f == 0 ? value : value / f;
}
