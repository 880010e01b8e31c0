#pragma once
#include "forms/placeholders/PlaceholderFamily.h"

#include <memory>

class Books;

// The bookkeeping's placeholder families for the form engine: bookings and
// recurring bookings (B...), accounts (G...), account groups (G...), the
// profit and VAT statement (P...) and depreciation entries (AF_...). They read
// the records the record context names from these books and the totals of
// their last recalculation.
//
// Made, they sit in their slots of the engine; destroyed, they leave the slots
// empty when these are still theirs. The bookkeeping module makes them when it
// starts, so every report of the company reads its books.
class BookkeepingPlaceholders {
public:
    explicit BookkeepingPlaceholders(Books& books);
    ~BookkeepingPlaceholders();
    BookkeepingPlaceholders(const BookkeepingPlaceholders&) = delete;
    BookkeepingPlaceholders& operator=(const BookkeepingPlaceholders&) = delete;

    PlaceholderFamily& family(FamilySlot slot) const;

private:
    struct Families;
    std::unique_ptr<Families> families_;
};

// Installation settings of the household and investment placeholders:
// BHAUSHALT prints this number for a household booking (0 unless set).
inline constexpr const char* haushaltNummerKey = "HaushaltNummer";
