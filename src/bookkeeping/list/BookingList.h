#pragma once
#include "bookkeeping/records/BuchRecord.h"
#include "core/values/Values.h"
#include "framework/list/ListState.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Books;

// What the booking list computes, apart from how it is drawn: which bookings
// its filter numbers (BookingFilters.h) and the search text show, in the
// journal's order, and the sums and texts of its info line. The accounts are
// looked up once per pass into flags by account index, so that a pass over a
// large journal reads the records and two Link probes per booking only.
class BookingList {
public:
    BookingList(Books& books, ListState& state);

    Books& books() const { return books_; }
    ListState& state() const { return state_; }

    // Fills the display list by the filter number and the search text. Typing
    // on (a search that only narrows, nothing else changed) tests only the
    // bookings shown before.
    void calcDisp();
    // The next pass tests every booking again.
    void forget() { shownValid_ = false; }

    // Whether the filter in force shows the booking (without the search).
    bool passesFilter(int index) const;

    // The sums of the info line: gross (as the totals count it: household
    // halving and currency) and its net part per booking, in cents of the main currency.
    struct Sums {
        int64_t brutto = 0;
        int64_t netto = 0;
        int64_t count = 0;
    };
    Sums sumsOf(const std::vector<int>& indices) const;
    Sums markedSums() const { return sumsOf(state_.markedIndices()); }
    // "Summe: Brutto: … Markiert: … Angezeigt: … Alle: …" and the window title.
    QString infoText(int64_t selectedRows) const;
    QString titleText() const;

private:
    struct AccountFlags {
        bool visible = false;
        bool money = false;
        bool marked = false;
    };
    void readAccounts() const;
    int accountOf(int32_t link) const;
    bool test(int index, const BuchRecord& r, int64_t filter, int64_t now) const;

    Books& books_;
    ListState& state_;
    mutable std::vector<AccountFlags> accounts_;
    mutable int64_t filterAccount_ = -1;  // index of the account of a filter from FirstAccount on
    // What the last pass showed, for a search that only narrows.
    bool shownValid_ = false;
    int64_t shownFilter_ = -1;
    uint64_t shownGeneration_ = 0, shownKontoGeneration_ = 0;
    uint16_t shownStart_ = 0, shownEnd_ = 0;
    QStringList shownWords_;
    std::vector<int> shown_;
};
