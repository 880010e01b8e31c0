#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

class Articles;

// The stock of an article ("Bestand", "SollMan", "SollAuto", "Auftrag",
// "Bestellt", all in hundredths of a unit). "SollMan" below 0: the article
// keeps no stock; 0: stock counted without a target; above 0: the target.

// The target in force: "SollAuto" while the setting "SollIntervall" chooses a
// look-back window, else "SollMan".
int64_t artklSoll(const Dict& article);

// How many whole bundles the members' stock allows: the least stock / quantity
// over the members that exist, keep stock with a target and have a quantity;
// 999999 when no member limits it.
constexpr int64_t unlimitedBundles = 999999;
int64_t bundleBestand(const Articles& arts, const Dict& bundle);

// Every bundle that keeps stock with a target gets the stock its members
// allow (marked changed where it changes).
void updateBundleBestand(Articles& arts);

// " (stock-orders+ordered)" for texts, the parts for orders only when not 0
// (" (5-2+3)", " (1,5)"); empty for an article without stock.
QString bestandText(const Dict& article);
