#pragma once
#include <cstdint>

// The filter numbers of the booking list; from FirstAccount on the number is
// FirstAccount + the Link of one account.
namespace BuchFilter {
enum : int64_t {
    Period = 0,         // in the period, both accounts visible
    MarkedAccount = 1,  // as Period, and one of its accounts marked in the chart
    Reminders = 2,      // a reminder before now, both accounts visible (any date)
    Changed = 3,        // "Changed" (any date, any account)
    NotSynchronised = 4,
    Deleted = 5,
    Transfers = 6,      // in the period, the contra account a visible money account
    Nothing = 7,
    FirstAccount = 8,
};
}
