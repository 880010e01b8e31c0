#pragma once
#include "bookkeeping/accounts/AccountStore.h"
#include "bookkeeping/afa/AfaStore.h"
#include "bookkeeping/groups/AccountGroupStore.h"
#include "bookkeeping/journal/BuchContext.h"
#include "bookkeeping/journal/BookingStore.h"
#include "bookkeeping/totals/StatementTotals.h"
#include "core/values/Values.h"

#include <QSet>
#include <utility>

// The bookkeeping of the current company: the journal, the recurring
// bookings, the chart of accounts, the account groups and the depreciation
// entries, each a store over its record table and its array in the
// bookkeeping file's root dictionary, with the journal's working state and
// the statement totals.
class Books {
public:
    Books();
    Books(const Books&) = delete;
    Books& operator=(const Books&) = delete;

    BookingStore& bookings() { return bookings_; }
    const BookingStore& bookings() const { return bookings_; }
    BookingStore& rules() { return rules_; }
    const BookingStore& rules() const { return rules_; }
    BookingStore& list(bool recurring) { return recurring ? rules_ : bookings_; }
    AccountStore& konten() { return konten_; }
    const AccountStore& konten() const { return konten_; }
    AccountGroupStore& gruppen() { return gruppen_; }
    const AccountGroupStore& gruppen() const { return gruppen_; }
    AfaStore& afa() { return afa_; }
    const AfaStore& afa() const { return afa_; }
    BuchContext& ctx() { return ctx_; }
    const BuchContext& ctx() const { return ctx_; }
    KontoView& view() { return view_; }
    const KontoView& view() const { return view_; }
    StatementTotals& totals() { return totals_; }

    // The root dictionary of the bookkeeping file ("buchRoot"); the stores
    // work on its arrays, which are created where missing.
    const Dict& root() const { return root_; }
    // With numbers the journal takes them (counted for its records) instead of counting them again.
    void attach(const Dict& root, BookingNumbers* numbers = nullptr);

    // A line in the message window about a booking whose account is missing,
    // once per booking and account while the program runs.
    void reportMissingKonto(const BookingStore& list, int index, bool geld) const;

private:
    Dict root_;
    BookingStore bookings_;
    BookingStore rules_;
    AccountStore konten_;
    AccountGroupStore gruppen_;
    AfaStore afa_;
    BuchContext ctx_;
    KontoView view_;
    StatementTotals totals_;
    mutable QSet<std::pair<int64_t, int64_t>> reportedMissing_;
};

// The empty root dictionary of a new bookkeeping file.
Dict freshBuchRoot();
