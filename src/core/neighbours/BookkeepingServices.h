#pragma once
#include <QString>
#include <cstdint>
#include <vector>

// What the application core and the documents use of the bookkeeping stores.
// The bookkeeping subsystem implements it; until then the inert one stands
// for a company without bookings.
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
    // The recurring bookings not deleted that wait for a posting on the day:
    // posted before, and due this month with their posting day (their day of
    // the month, at most the month's last) after the last posting. The
    // bookkeeping counts also a due date missed in an earlier month.
    virtual int64_t waitingRegelCount(uint16_t today);

    // While set, the accounts window refreshes only its own info line, not the bookings window's too.
    virtual void setOwnInfolineOnly(bool on) = 0;

    // Recomputes the balances and statement totals when their inputs changed
    // (after a period or currency change), or always with force.
    virtual void calcKontoSummen(bool force) = 0;

    // ---- The journal as the documents book into it
    // A booking by its Link (0: none).
    struct Booking {
        int64_t link = 0;
        int64_t faktLink = 0;    // the document it was made for
        uint16_t date = 0;       // day number
        int32_t number = 0;      // booking number
        int16_t umst = 0;        // VAT rate in hundredths of a percent
        bool euro = true;        // the amount is in the first currency
        int64_t wertBrutto = 0;  // gross in cents
        int64_t geldLink = 0;    // money account
        int64_t gegenLink = 0;   // contra account
        QString name;            // booking text
    };
    // The booking last sorted into the journal (link 0 when there is none yet).
    virtual Booking lastBooking() = 0;
    // The Link of the first visible account of a kind: 0 money, 1 contra, 2 income, 3 expense.
    virtual int64_t kontoLinkByKind(int kind) = 0;
    virtual int32_t nextFreeBuchNr(int year) = 0;
    // A new booking with a new Link, numbered (number 0: the next free one of
    // its year), marked changed, sorted in and counted in the totals. Its
    // Link, or 0 when none could be made (a message said why).
    virtual int64_t addBooking(const Booking& b) = 0;
    virtual Booking booking(int64_t link) = 0;
    // Changes a booking's fields (all but its Link); false when it is not there.
    virtual bool updateBooking(const Booking& b) = 0;
    // The bookings not deleted with the number, the last in the journal first.
    virtual std::vector<int64_t> bookingsWithNumber(int32_t number) = 0;
    // Removes a booking for good (one just made and not kept); the totals
    // are counted again. False when it is not there.
    virtual bool removeBooking(int64_t link) = 0;
    // What an account is: -1 no account (or a deleted one), 0 a money
    // account, 1 an expense account, 2 an income account.
    virtual int kontoKind(int64_t link) = 0;
    // Shows a booking in its dialog under the title; false when the user
    // cancelled it. Until the booking dialog exists a booking stands as made.
    virtual bool editBooking(int64_t link, const QString& title)
    {
        (void)link;
        (void)title;
        return true;
    }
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
    void calcKontoSummen(bool) override {}
    Booking lastBooking() override { return {}; }
    int64_t kontoLinkByKind(int) override { return 0; }
    int32_t nextFreeBuchNr(int) override { return 1; }
    int64_t addBooking(const Booking&) override { return 0; }
    Booking booking(int64_t) override { return {}; }
    bool updateBooking(const Booking&) override { return false; }
    std::vector<int64_t> bookingsWithNumber(int32_t) override { return {}; }
    bool removeBooking(int64_t) override { return false; }
    int kontoKind(int64_t) override { return -1; }
};
