/*
 * Turns the chosen look-back setting into a target stock for the articles that keep stock.
 * calcSollAuto clears the old targets, adds up the invoiced quantities by article Link and, where
 * the window asks for it, cuts the sums to a third. The order matters, as the sums are built up in
 * "SollAuto" itself.
 */
#include "articles/functions/TargetStock.h"

#include "articles/store/Articles.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/neighbours/DocumentServices.h"
#include "core/units/DayNumbers.h"

#include <algorithm>

SollWindow sollWindow(int64_t value, int64_t t)
{
    switch (value) {
    case 1: return {t - 14, t, false};
    case 2: return {t - 30, t, false};
    case 3: return {t - 60, t, false};
    case 4: return {t - 90, t, false};
    case 5: return {t - 90, t, true};
    case 6: return {t - 365, t - 335, false};
    case 7: return {t - 365, t - 275, true};
    default: return {0, t, false};
    }
}

void calcSollAuto(Articles& arts)
{
    const int64_t value = prefLong(KEY("SollIntervall"), 0);
    if (value == 0) return;
    const SollWindow w = sollWindow(value, todayDayNumber());
    ArticleStore& list = arts.store();
    for (const Value& v : list.data().items())
        if (v.isDict()) v.toDict().remove(KEY("SollAuto"));
    // The day numbers are passed as 16-bit values, so a bound outside 0 to 65535 is held at the
    // limit instead of wrapping.
    const auto clamp = [](int64_t d) { return uint16_t(std::clamp<int64_t>(d, 0, 65535)); };
    for (const auto& [link, quantity] : documentServices().invoicedQuantities(clamp(w.from), clamp(w.to))) {
        Value found = list.dic4sortLink(link);
        if (!found.isDict()) continue;
        Dict a = found.toDict();
        if (dicLong(a, KEY("SollMan")) < 0) continue;
        dicAddLong(a, KEY("SollAuto"), quantity);
    }
    if (w.third)
        for (const Value& v : list.data().items()) {
            if (!v.isDict()) continue;
            Dict a = v.toDict();
            // With 100 to a unit, 300 sold gives 100 and 301 gives 200.
            const int64_t soll = dicLong(a, KEY("SollAuto"));
            // A third, rounded up to whole units (0.01 sold still asks for one).
            if (soll > 0) dicSetLong(a, KEY("SollAuto"), (soll + 299) / 300 * 100);
        }
    list.setListChanged(true);
}

void setSollIntervall(Articles& arts, int64_t value)
{
    // Stored first, because calcSollAuto reads the setting back.
    prefSetLong(KEY("SollIntervall"), value);
    if (value != 0) calcSollAuto(arts);
}
