#pragma once
#include "bookkeeping/Books.h"
#include "core/modules/TableModule.h"

#include <memory>

class BookkeepingPlaceholders;

// The module of the bookkeeping file "Buchungen": the tables of bookings,
// recurring bookings, accounts, account groups and depreciation entries,
// then the packed root dictionary. Loading refuses files before data version
// 13.0 and files whose records name dictionaries that are not there, cleans
// and purges the lists, converts older data once and recomputes the totals.
class BuchModule : public TableModule {
public:
    BuchModule();
    ~BuchModule() override;

    Books& books() { return *books_; }

    void setUp() override;
    IoResult load() override;
    // With final the working keys of every booking and recurring booking go.
    void clean(bool final) override;
    // The journal's deferred re-sort.
    void timer() override;
    int64_t recordCount() const override;

    // The oldest data version a file may have to be read.
    static constexpr int64_t firstReadableVersion = 0x0D000000;

protected:
    IoResult loaded(const DataFileInfo& info) override;
    // The check and the walk over every dictionary run on the reading thread.
    std::unique_ptr<ReadStep> makeReadStep() const override;

private:
    std::unique_ptr<Books> books_;
    // The reports' placeholders read these books from the module's start on.
    std::unique_ptr<BookkeepingPlaceholders> placeholders_;
};
