/*
 * Converts between net, gross and VAT in integer cents, with products formed in 128 bits before
 * the division. VAT of a gross is what the rounded net leaves over, so both parts add up to the
 * gross again. The five-cent switch is shared state and affects only VAT worked out from a net.
 */
#include "core/units/Vat.h"

#include "core/state/Globals.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/DecimalText.h"
#include "core/units/ExactRounding.h"

namespace {
bool fiveCents = false;
}

bool fiveCentVat() { return fiveCents; }
void setFiveCentVat(bool on) { fiveCents = on; }

int64_t netFromGross(int64_t gross, int rate)
{
    if (rate == 0) return gross;
    int64_t divisor = 10000 + int64_t(rate);
    // No net exists for a rate of -100 % or below: nothing can be taken out.
    if (divisor <= 0) return gross;
    // A gross of 11900 at rate 1900 gives 119000000 / 11900 = 10000.
    return divideRounded(__int128(gross) * 10000, divisor, Rounding::HalfAwayFromZero);
}

int64_t vatOfGross(int64_t gross, int rate)
{
    if (rate == 0) return 0;
    return gross - netFromGross(gross, rate);
}

int64_t vatOfNet(int64_t net, int rate)
{
    __int128 product = __int128(net) * rate;
    // Counts five-cent steps: net 1010 at 1900 is 1919000 / 50000 = 38.38, so 38 steps or 190
    // cents, against 192 without the switch.
    if (fiveCents) return divideRounded(product, 50000, Rounding::HalfAwayFromZero) * 5;
    return divideRounded(product, 10000, Rounding::HalfAwayFromZero);
}

int64_t grossFromNet(int64_t net, int rate) { return net + vatOfNet(net, rate); }

int vatIndexOfRate(int rate)
{
    for (int i = 0; i < 7; ++i)
        if (tavo.mwst[i] == rate) return i;
    errBox(fmt(QStringLiteral("Achtung||Mwstsatz %@%% ist nicht eingestellt||Bitte tragen Sie diesen Mwstsatz "
                              "zusätzlich in eines der 6 Mwst-Felder in den Einstellungen ein.|Sonst stimmt die "
                              "Berechnung nicht!"),
               localizeDecimal(fmt(QStringLiteral("%g"), rate / 100.0))));
    return -1;
}
