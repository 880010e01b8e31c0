#pragma once

// A moment in time as the archives store it: seconds since
// 2001-01-01 00:00:00 UTC. Day numbers and local seconds are derived from it.
// (Ordered by hand: <compare> in a header trips the meta-object compiler.)
struct Date {
    double secondsSince2001 = 0;
    friend bool operator==(const Date&, const Date&) = default;
    friend bool operator<(const Date& a, const Date& b) { return a.secondsSince2001 < b.secondsSince2001; }
    friend bool operator>(const Date& a, const Date& b) { return b < a; }
    friend bool operator<=(const Date& a, const Date& b) { return !(b < a); }
    friend bool operator>=(const Date& a, const Date& b) { return !(a < b); }
};
