#pragma once
#include "bookkeeping/records/BuchRecord.h"
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QString>
#include <cstdint>
#include <vector>

class Books;
class BookingStore;

// The booking dialog's working copy of one booking or recurring booking: the
// record bytes (`last`) and a copy of its dictionary, the two account tables
// it offers, gross and net kept in step at the VAT rate in exact cents, the
// number check and the write-back. The record itself is found again by its
// Link whenever it is read or written, so a re-sort while the dialog is open
// moves nothing under it.
//
// An account the booking names that is no longer in the chart is kept as it
// is (the table shows no row for it and missingGeld()/missingGegen() say
// so); it changes only when the user chooses another.
class BookingEdit {
public:
    BookingEdit(Books& books, bool recurring);

    Books& books() const { return books_; }
    BookingStore& list() const;
    bool recurring() const { return recurring_; }

    // Opens on the record at the index; false when there is none. The
    // dictionary gets "OpenDialog" while it is open.
    bool open(int index, bool newEntry);
    bool isOpen() const { return link_ != 0; }
    Link link() const { return link_; }
    bool newEntry() const { return newEntry_; }
    // The record's index now, or -1 when it is gone.
    int index() const;

    BuchRecord& last() { return last_; }
    const BuchRecord& last() const { return last_; }
    Dict& dic() { return working_; }
    const Dict& dic() const { return working_; }

    // ---- Amounts (cents, rates in hundredths of a percent)
    int64_t brutto() const { return last_.wert_brutto; }
    int64_t netto() const;
    void setBrutto(int64_t cents) { last_.wert_brutto = cents; }
    // The gross that gives this net at the rate (five-cent rounding as the settings say).
    void setNetto(int64_t cents);
    // The rate of slot 0 to 6 of the VAT table; the gross stays, the net follows.
    void setVatSlot(int slot);
    // The slot of the booking's rate, or -1 when the table has none.
    int vatSlot() const;

    // ---- Accounts
    // Account table indices: money accounts, and the contra accounts.
    const std::vector<int>& geldRows() const { return geldRows_; }
    const std::vector<int>& gegenRows() const { return gegenRows_; }
    // The contra table offers money accounts (a transfer).
    bool umbuchung() const { return umbuchung_; }
    // The rows the contra table shows now.
    const std::vector<int>& contraRows() const { return umbuchung_ ? geldRows_ : gegenRows_; }
    // The selected row of the money table and of the contra table in its mode, -1 for none.
    int geldRow() const;
    int contraRow() const;
    bool missingGeld() const { return geldRow() < 0; }
    bool missingGegen() const { return contraRow() < 0; }
    void chooseGeldRow(int row);
    // A contra row of the mode shown; a booking made for no document takes the account's VAT rate.
    void chooseContraRow(int row);
    void setUmbuchung(bool on);
    // An account number typed into the contra field: a contra account, else
    // a money account (a transfer). False when none has it.
    bool typeKontoNr(int32_t number);

    // ---- Checks and storing
    enum class NumberCheck { Ok, NotPositive, Duplicate };
    // A booking's number must be above 0 and not held by another booking
    // that is not deleted in its year (in any year while "BuchNr1NewYear" is
    // off); with a duplicate, year and the next free number are given.
    NumberCheck checkNumber(int* year, int32_t* nextFree) const;
    // Whether the record or its dictionary differ from what was opened.
    bool changed() const;
    // Writes the copy back (the booking restored when it was deleted), marks
    // it changed and gives it the only mark of its list; sortNow sorts it into
    // its place, else the list re-sorts shortly. A booking recounts the totals.
    // False when nothing changed (nothing written); a new entry is always kept.
    bool store(bool sortNow);
    // Cancel: a new record is removed for good; an existing one stays as it was.
    void cancel();
    // The dialog closes: "OpenDialog" goes.
    void close();

    // The saved default of new bookings ("BuchDefault", "BuchStructDefault").
    void saveAsDefault();

private:
    void fillAccountRows();
    void takeRateOf(int accountIndex);

    Books& books_;
    bool recurring_;
    Link link_ = 0;
    bool newEntry_ = false;
    BuchRecord last_{};
    BuchRecord opened_{};
    Dict working_;
    Dict original_;
    std::vector<int> geldRows_, gegenRows_;
    bool umbuchung_ = false;
};
