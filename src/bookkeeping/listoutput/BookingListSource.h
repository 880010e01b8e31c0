#pragma once
#include "framework/neighbours/ListOutputSource.h"

#include <functional>

class Books;

// The booking list and the list of the recurring bookings as the list output
// places them: the booking (with the document it was made for, its customer
// and invoice address), "#E" for an income contra account; the sum is the
// booking's amount in the main currency.
class BookingListSource final : public DisplayedListSource {
public:
    // The document a booking was made for fills its part of the entry (the documents provide it).
    using DocumentOfBooking = std::function<void(int64_t faktLink, ListOutputEntry& entry)>;
    BookingListSource(const ListState& state, Books& books, bool recurring, DocumentOfBooking documentOf = {})
        : DisplayedListSource(state), books_(books), recurring_(recurring), documentOf_(std::move(documentOf))
    {
    }
    QString moduleName() const override
    {
        return recurring_ ? QStringLiteral("Regel") : QStringLiteral("Buchungen");
    }
    ListOutputEntry entry(int row) override;

private:
    Books& books_;
    bool recurring_;
    DocumentOfBooking documentOf_;
};

// The booking with the number in the year (0: any), -1 when there is none.
int64_t bookingIndexByNumber(const Books& books, int32_t number, int year);

// The list output of the bookings and the recurring bookings for the program.
// The accounts list adds its own maker under ListKonto once it prints through
// the list output.
void installBookingListSources(std::function<Books*()> books, BookingListSource::DocumentOfBooking documentOf);
