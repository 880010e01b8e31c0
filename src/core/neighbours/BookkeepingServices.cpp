/*
 * Keeps the bookkeeping service in use, never null, and supplies a default count of waiting
 * recurring bookings built on the virtual accessors.
 */
#include "core/neighbours/BookkeepingServices.h"

#include "core/units/DayNumbers.h"

#include <algorithm>

namespace {
InertBookkeepingServices inert;
BookkeepingServices* current = &inert;
} // namespace

BookkeepingServices& bookkeepingServices() { return *current; }
void setBookkeepingServices(BookkeepingServices* s) { current = s ? s : &inert; }

int64_t BookkeepingServices::waitingRegelCount(uint16_t todayDay)
{
    const QDate today = qdateOfDayNumber(todayDay);
    int64_t due = 0;
    for (int64_t i = 0; i < regelCount(); ++i) {
        if (isRegelDeleted(i) || !regelIsDue(i, today.month(), today.year())) continue;
        // One never posted is not counted: it has no posting to follow.
        const uint16_t last = regelLastBuchDay(i);
        if (last == 0) continue;
        // Day 31 becomes 30 in April, since 31 April would be an invalid QDate.
        const int day = std::min(qdateOfDayNumber(regelDay(i)).day(), today.daysInMonth());
        // A posting on the due day settles it; due days later than todayDay count too.
        if (last < dayNumberOfQDate(QDate(today.year(), today.month(), day))) ++due;
    }
    return due;
}
