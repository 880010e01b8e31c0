#pragma once
#include "core/neighbours/BookkeepingServices.h"

#include <functional>

class Books;

// The bookkeeping services over the company's books, wired by the program.
class RealBookkeepingServices : public BookkeepingServices {
public:
    explicit RealBookkeepingServices(Books& books) : books_(books) {}

    uint16_t earliestBookingDay() override;
    int64_t regelCount() override;
    bool isRegelDeleted(int64_t index) override;
    uint16_t regelDay(int64_t index) override;
    uint16_t regelLastBuchDay(int64_t index) override;
    bool regelIsDue(int64_t index, int month, int year) override;
    int64_t waitingRegelCount(uint16_t today) override;
    void setOwnInfolineOnly(bool on) override;
    void calcKontoSummen(bool force) override;

    Booking lastBooking() override;
    int64_t kontoLinkByKind(int kind) override;
    int32_t nextFreeBuchNr(int year) override;
    int64_t addBooking(const Booking& b) override;
    Booking booking(int64_t link) override;
    bool updateBooking(const Booking& b) override;
    std::vector<int64_t> bookingsWithNumber(int32_t number) override;
    bool removeBooking(int64_t link) override;
    int kontoKind(int64_t link) override;
    // Through the booking dialog the program installs (setBookingEditor); without one the booking stands.
    bool editBooking(int64_t link, const QString& title) override;

private:
    Books& books_;
};

// The booking dialog that editBooking opens: false when the user cancelled it.
using BookingEditor = std::function<bool(int64_t link, const QString& title)>;
void setBookingEditor(BookingEditor editor);
