#pragma once
#include <cstdint>

// The blocks carry times as the low 32 bits of local seconds since 1904, which
// wrap on 2040-02-06. Two such times are compared as serial numbers: the
// difference is taken modulo 2^32 and read as a signed number, so the order
// stays right across the wrap as long as the times lie less than 68 years apart.

constexpr uint32_t low32(int64_t seconds) { return uint32_t(uint64_t(seconds) & 0xFFFFFFFFu); }

// a - b in seconds, across the wrap.
constexpr int64_t serialDiff(uint32_t a, uint32_t b) { return int64_t(int32_t(a - b)); }

constexpr bool serialLater(uint32_t a, uint32_t b) { return serialDiff(a, b) > 0; }
