#pragma once
#include <compare>

// A moment in time as the archives store it: seconds since
// 2001-01-01 00:00:00 UTC. Day numbers and local seconds are derived from it.
struct Date {
    double secondsSince2001 = 0;
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};
