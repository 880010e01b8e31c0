#pragma once
#include "bookkeeping/journal/BookingNumbers.h"
#include "bookkeeping/journal/BuchSortKeys.h"
#include "bookkeeping/records/BuchRecord.h"
#include "core/tables/ListKind.h"
#include "framework/list/PackedSearchTexts.h"
#include "framework/store/TableStore.h"

class Books;

// The journal (bookings, list kind 0, "BuchArray") or the recurring
// bookings (kind 3, "RegelArray"): fixed-size booking records, each naming
// its dictionary. New records are appended at the end; the caller numbers
// them and sorts them in.
//
// The number index follows every change of a booking's number, date or
// deleted bit, which therefore go through setBuchNr, setDate, storeRecord and
// deleteBuchRecord; any other field may be changed in place (record()) and
// reported with markBuchChanged.
class BookingStore : public TableStore {
public:
    BookingStore(Books& books, bool recurring);
    ~BookingStore() override;

    bool recurring() const { return recurring_; }
    ListKind kind() const { return recurring_ ? ListRegel : ListBuch; }
    const BuchRecord* record(int index) const;
    BuchRecord* record(int index);
    // The module's dictionary array from now on (a loaded file); the numbers
    // are counted again, or taken from counted (made for these records).
    void attach(const Array& dicts, BookingNumbers* counted = nullptr);

    // ---- New records, numbers and Links
    // Appends a booking: a copy of the template record and dictionary, or one
    // with the defaults of a new booking. With newLink it gets a new Link,
    // "CreateTime" and "Mitarbeiter" and loses number, document, calendar
    // event and attachments, and is marked changed; without (a received
    // record) it keeps its own. Its index, or -1 (reported) when the list is full.
    int newBuchRecord(const BuchRecord* tplRec, const Dict* tplDic, bool newLink);
    // The booking number to hand out for the year.
    int32_t nextFreeBuchNr(int year) const;
    // The Link for a new record: the station byte over one more than the
    // highest counter the list ever held; 0 when the counter is used up.
    Link nextBuchLink();
    const BookingNumbers& numbers() const { return numbers_; }

    // ---- Changes
    void setBuchNr(int index, int32_t number);
    void setDate(int index, uint16_t day);
    // Puts the bytes in place of the record's, keeping its display column,
    // its mark and its dictionary index.
    void storeRecord(int index, const BuchRecord& r);
    void markBuchChanged(int index);
    // Soft: marks a booking deleted and keeps it for the other machines. Hard
    // (or one deleted already): removes it with its dictionary.
    void deleteBuchRecord(int index, bool soft);

    // ---- Order
    // -1 or 1 under the list's sort code and direction: the column's value,
    // then date, number and Link in the same direction; 0 only for equal records.
    int compareBuch(int a, int b) const;
    // Moves one record to its sorted place; its new index.
    int sortInBuchRecord(int index);
    // Sorts the whole list by the code (the header keeps it).
    void resortBuchList(int sortCode);
    // The deferred re-sort, counted down by every 250 ms tick.
    void buchResortTick();

    // ---- Accounts and amounts
    // Index of the booking's money (contra) account, or -1: a missing account
    // is reported once in the message window and never re-pointed to another.
    int findGeldKonto(int index) const;
    int findGegenKonto(int index) const;
    // The gross in the main currency; household bookings count half while the toggle is on.
    int64_t buchBetrag(const BuchRecord& r) const;
    bool buchInZeitraum(int index) const;
    // Index of a booking not deleted with the number (in the year, 0 any),
    // searched from the end and skipping `skip`; -1, and with message a box, when none.
    int findBuchungByNr(int32_t number, bool message, int skip, int year) const;
    // The earliest day of the bookings not deleted and dated; 0 when none.
    uint16_t earliestDay() const;

    // Counts the numbers again (after the records changed outside).
    void rebuildNumbers();

    // The search text of a booking: its text, its number and its amount
    // ("1234,50" and "1.234,50"), found through the dictionary's Link.
    QString searchText(const Dict& record) const override;
    // The search texts once more in one Latin-1 block, read in order by a search.
    const PackedSearchTexts& packedSearchTexts() const;

private:
    int findKonto(int index, bool geld) const;
    void numberOut(int index);
    void numberIn(int index);

    Books& books_;
    bool recurring_;
    BookingNumbers numbers_;
    // Kept from one sort to the next: the table's array before it, the keys,
    // the merge room and the keys' part from the dictionaries.
    BuchRecord* spare_ = nullptr;
    size_t spareBytes_ = 0;
    std::vector<BuchSortKey> sortKeys_, mergeBuffer_;
    DictPartCache partCache_;
    mutable PackedSearchTexts packed_;
    // Forgets a record's cached part and packed text when it is reported changed.
    struct CacheKeeper : StoreObserver {
        void storeChanged(RecordStore& store, Change change, int index) override;
    } cacheKeeper_;
};
