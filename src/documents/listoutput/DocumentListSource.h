#pragma once
#include "framework/neighbours/ListOutputSource.h"

#include <functional>

class Documents;
class Persons;

// The document list as the list output places it: the document with its
// customer, addresses, employee and booking, its "Info" ("#I"); the sum is
// the gross total in the main currency, negative for purchase orders and
// credit notes.
class DocumentListSource final : public DisplayedListSource {
public:
    // The booking with a number in a year (0: any) as the bookkeeping finds it, -1 for none.
    using BookingFinder = std::function<int64_t(int32_t number, int year)>;
    DocumentListSource(const ListState& state, Documents& docs, Persons& persons, BookingFinder findBooking = {})
        : DisplayedListSource(state), docs_(docs), pers_(persons), findBooking_(std::move(findBooking))
    {
    }
    QString moduleName() const override { return QStringLiteral("Fakturierung"); }
    ListOutputEntry entry(int row) override;

private:
    Documents& docs_;
    Persons& pers_;
    BookingFinder findBooking_;
};

// What a booking's entry takes of the document it was made for (by its Link):
// the document, its customer and its invoice address; nothing when it is gone.
void fillDocumentOfBooking(Documents& docs, Persons& persons, int64_t faktLink, ListOutputEntry& entry);

// The document list's list output for the program; the bookkeeping names the
// documents' bookings once it is there.
void installDocumentListSource(DocumentListSource::BookingFinder findBooking = {});
