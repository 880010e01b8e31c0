#pragma once
#include <cstdint>

// The values the price finders take for "none".
// No quantity: the line quantity of calcArtklVk, the quantity of the purchase prices.
constexpr int64_t noQuantity = 0x76325410;
// No factor of the purchase prices.
constexpr double noFactor = 1983009808.0;
// The article's own VAT rate; the current supplier entry.
constexpr int64_t ownVatRate = -1;
constexpr int64_t currentSupplier = -1;
