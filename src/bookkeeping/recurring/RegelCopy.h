#pragma once
#include <vector>

class Books;

// Makes a rule of each of the bookings (journal indices in display order),
// the last first: a copy with a new Link and no number, dated on the
// booking's day and month in 2080 (its final day far ahead), that remembers
// the booking's day as its last posting and keeps the booking's interval
// (monthly for an ordinary booking); sorted into the rules. The new rules'
// indices after the sort, in the order made.
std::vector<int> copy2Regel(Books& books, const std::vector<int>& bookingIndices);
