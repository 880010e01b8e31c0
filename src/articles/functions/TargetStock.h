#pragma once
#include <cstdint>

class Articles;

// The automatic target stock: the quantities invoiced in a look-back window
// chosen by the setting "SollIntervall" (T today): 1 the last 14 days, 2 the
// last 30, 3 the last 60, 4 the last 90, 5 the last 90 and a third of it,
// 6 the coming month a year ago [T-365, T-335), 7 the coming quarter a year
// ago [T-365, T-275) and a third of it, any other value up to yesterday; 0 is
// off. A document counts when its invoice date D lies in [from, to).
struct SollWindow {
    int64_t from = 0, to = 0;
    bool third = false;
};
SollWindow sollWindow(int64_t sollIntervall, int64_t today);

// Recomputes "SollAuto" of every article that keeps stock ("SollMan" 0 or
// above) from the invoices of the window; a third is rounded up to whole
// units. Nothing while the setting is 0.
void calcSollAuto(Articles& arts);

// The window chosen in the list's menu: stored as "SollIntervall", and the
// targets computed for it.
void setSollIntervall(Articles& arts, int64_t value);
