#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <cstdint>

class Articles;

// The price of a bundle (an article, or a document line, with members
// "ArtklBundleArray") as the sum of its members, for a customer and a
// currency. A member with a fixed price ("ArtklVK", a net price per unit in
// the owner's currency) counts that price, converted to the wanted currency,
// times its quantity; any other member its own sale price for its quantity.
// The bundle's price unit multiplies the members' quantities in both cases.
// A discount (percent) lowers every member that allows one ("NoRabatt" not
// set). With store each member gets its unit price for the customer as its
// fixed price first. Members whose article is gone are left out of all sums.
//
// purchase receives the members' purchase prices (each scaled by the owner's
// supplier price unit), weight their weights.
int64_t calcBundleSum(const Articles& arts, const Dict& bundle, int64_t* purchase, double* weight, bool wantEuro,
                      bool wantNet, double discountPercent = 0, Link customer = 0, bool store = false);
