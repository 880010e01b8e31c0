#pragma once
#include <cstdint>

// What the application core uses of the bookkeeping stores. The bookkeeping
// subsystem implements it; until then the inert one stands for a company
// without bookings.
class BookkeepingServices {
public:
    virtual ~BookkeepingServices() = default;
    // The day number of the earliest booking that is not deleted; 0 when there is none.
    virtual uint16_t earliestBookingDay() = 0;

    // The recurring bookings.
    virtual int64_t regelCount() = 0;
    virtual bool isRegelDeleted(int64_t index) = 0;
    // The day number of the recurring booking's date, and of its last posting (0 = never posted).
    virtual uint16_t regelDay(int64_t index) = 0;
    virtual uint16_t regelLastBuchDay(int64_t index) = 0;
    // Whether it falls due in that month (1 to 12) of that year.
    virtual bool regelIsDue(int64_t index, int month, int year) = 0;

    // While set, the accounts window refreshes only its own info line, not the bookings window's too.
    virtual void setOwnInfolineOnly(bool on) = 0;
};

BookkeepingServices& bookkeepingServices();
void setBookkeepingServices(BookkeepingServices* s);  // nullptr restores the inert one

class InertBookkeepingServices : public BookkeepingServices {
public:
    uint16_t earliestBookingDay() override { return 0; }
    int64_t regelCount() override { return 0; }
    bool isRegelDeleted(int64_t) override { return true; }
    uint16_t regelDay(int64_t) override { return 0; }
    uint16_t regelLastBuchDay(int64_t) override { return 0; }
    bool regelIsDue(int64_t, int, int) override { return false; }
    void setOwnInfolineOnly(bool) override {}
};
