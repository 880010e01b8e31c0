#pragma once
#include "bookkeeping/journal/NumberSet.h"
#include "bookkeeping/records/BuchRecord.h"

#include <cstdint>
#include <unordered_map>

// The numbers of the bookings that are not deleted, by the year of their
// date and over all years. The journal keeps it right whenever a booking's
// number, date or deleted bit changes, so handing out a number or checking
// one for a duplicate never walks the journal.
class BookingNumbers {
public:
    // The booking as it counts now: added, or taken out before it changes.
    void add(const BuchRecord& r);
    void remove(const BuchRecord& r);
    void clear();

    // The next number for a booking of the year: with "BuchNr1NewYear" on the
    // numbers of that year count, else those of every year. nextBuchNr 0 gives
    // one above the highest; n > 0 the first number from n that is free.
    int32_t nextFree(int year, int64_t nextBuchNr, bool perYear) const;
    // How many bookings not deleted hold the number, in the year (0: any year).
    int count(int32_t number, int year) const;

private:
    std::unordered_map<int, NumberSet> byYear_;
    NumberSet all_;
};

// The year a booking's number belongs to.
int bookingYear(const BuchRecord& r);
