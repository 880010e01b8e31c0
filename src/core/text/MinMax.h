/*
 * Smaller and larger of two 64-bit integers; the function's name, not the argument types, picks
 * signed or unsigned comparison.
 */
#pragma once
#include <cstdint>

constexpr int64_t minInt(int64_t a, int64_t b) { return a < b ? a : b; }
constexpr int64_t maxInt(int64_t a, int64_t b) { return a > b ? a : b; }
constexpr uint64_t minUnsigned(uint64_t a, uint64_t b) { return a < b ? a : b; }
constexpr uint64_t maxUnsigned(uint64_t a, uint64_t b) { return a > b ? a : b; }
