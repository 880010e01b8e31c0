#pragma once
#include "core/neighbours/BookkeepingServices.h"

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

private:
    Books& books_;
};
