#pragma once
#include "core/values/Values.h"
#include "framework/store/NumbersInUse.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// The numbers a list gives its records (a person's "Nr", an article's
// "ArtklNr"), kept beside the records so that numbering a new record, the
// uniqueness check and imports never walk the list: the integer values in use
// (with the gaps between them, as runs) and the records by the case-folded
// text of their number. Deleted records and records without a number are not
// listed.
//
// The store tells it of every record that comes, changes or goes (update,
// forget); a lookup checks each candidate against its record, so a record
// changed behind the store's back can be missed but never answered wrongly.
class RecordNumbers {
public:
    explicit RecordNumbers(Key numberKey);

    void clear();
    // Room for that many numbered records, so that growing to them neither
    // rehashes nor moves what is kept.
    void reserve(int records);
    // The record's number and deletion as they are now.
    void update(const Dict& record);
    // A record that came into the list and was never told: as update, without
    // looking for it when it has no number.
    void added(const Dict& record);
    void forget(const Dict& record);

    // The smallest integer value from `from` on that no record uses.
    int64_t firstFreeFrom(int64_t from) const;
    // The highest integer value in use; 0 when none is.
    int64_t highest() const;
    // The records whose number is `nr` ignoring case, as they were last told.
    const std::vector<Dict>& withNumber(const QString& nr) const;

    // The integer value of a number text as its leading decimal digits give it
    // (after blanks and a sign), saturated to the 64-bit range; 0 when there are none.
    static int64_t integerValue(const QString& nr);

private:
    static constexpr uint32_t none = UINT32_MAX;

    // Open addressing with linear probing over 64-bit keys, each slot naming
    // a place in one of the arrays below. Keys need not be unique (two texts
    // may share a hash); the caller checks the place a key leads to.
    class Slots {
    public:
        struct Slot {
            uint64_t key = 0;
            uint32_t at = none;  // none: free
        };
        // The first slot of the key's probe chain; follow with next() until a free slot.
        size_t home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
        size_t next(size_t i) const { return (i + 1) & mask_; }
        // Starts loading the key's first slot while other work is done.
        void prefetch(uint64_t key) const { __builtin_prefetch(&slots_[home(key)]); }
        const Slot& operator[](size_t i) const { return slots_[i]; }
        // Fills the free slot i found by probing for key; false when the
        // table had to grow first (then probe again and retry).
        bool fill(size_t i, uint64_t key, uint32_t at);
        // Empties slot i, keeping every probe chain unbroken.
        void erase(size_t i);
        void reserve(size_t n);
        void clear();

    private:
        void grow(size_t capacity);
        std::vector<Slot> slots_;
        size_t mask_ = 0;
        int shift_ = 64;
        size_t count_ = 0;
    };

    struct Told {  // a record told with a number
        QString raw;  // the number as the record had it when told
        int64_t value = 0;
        uint32_t text = none;  // its place in texts_
    };
    struct Text {  // one case-folded number and the records that have it
        QString folded;
        uint64_t hash = 0;
        std::vector<Dict> records;
    };
    // The number folded where folding changes it (else the number itself), and its hash.
    struct Folded {
        QString text;
        uint64_t hash = 0;
    };
    Folded fold(const QString& nr) const;
    // The slot of the record, or the free slot where it would go.
    size_t recordSlot(const void* node) const;
    // The slot of the text, or the free slot where it would go.
    size_t textSlot(QStringView folded, uint64_t hash) const;
    void addText(const Folded& f, const Dict& record, Told& told);
    void removeText(uint32_t text, const Dict& record);
    template <class T>
    static uint32_t place(std::vector<T>& items, std::vector<uint32_t>& free);

    Key key_;
    size_t seed_;
    Slots records_;  // by record identity -> told_
    Slots byText_;   // by hash of the case-folded number -> texts_
    std::vector<Told> told_;
    std::vector<Text> texts_;
    std::vector<uint32_t> freeTold_, freeTexts_;  // places emptied, for reuse
    NumbersInUse values_;  // the integer values in use
};
