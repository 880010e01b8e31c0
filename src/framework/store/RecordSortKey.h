#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <vector>

// The values a header sort orders by, taken out of the records once before
// the sort, so that comparing allocates nothing and reads no record: numbers
// and moments inline, texts as ranges of one shared buffer. Missing values
// come first (with NaN numbers and moments), then numbers (by value), moments
// (by time), texts (character by character) and last everything else (equal
// among themselves). Equal values keep their order, so the order is strict
// and the sort stable.
class RecordSortKeys {
public:
    void reserve(int n);
    void add(const Value& v) { add(&v); }
    void add(const Value* v);  // nullptr: missing
    // The values of a whole list, each fetched from memory a few values
    // ahead; a long list on a few threads. The values must not change meanwhile.
    void addAll(const std::vector<const Value*>& values);
    int size() const { return int(keys_.size()); }
    // The indices 0 .. size() - 1 in sorted order (a long list sorted in
    // parts on a few threads and merged).
    std::vector<int> order(bool ascending) const;
    // -1, 0 or 1 for the values at a and b.
    int compare(int a, int b) const;

private:
    enum Rank : uint8_t { Missing, Number, Moment, Text, Other, RankCount };
    struct Entry {
        Rank rank;
        bool isReal;
        uint32_t length;  // texts
        union {
            int64_t integer;
            double real;
            uint64_t textStart;
        };
        // The first sixteen characters of a text, packed so that comparing
        // the numbers compares the characters; most comparisons end here.
        uint64_t prefix[4];
    };
    static constexpr uint32_t packedChars = 16;
    // What the sort moves: the packed start of a value, which orders like the
    // value itself wherever it differs, and the place before the sort.
    struct Item {
        uint64_t lead[4];
        uint32_t index;
        // A text's length where the lead holds all of it, else `partial`
        // (a longer text, an integer a double does not hold exactly).
        uint32_t tail;
    };
    static constexpr uint32_t partial = 0x80000000u;
    template <bool ascending>
    bool before(const Item& a, const Item& b) const;
    template <bool ascending>
    void sortItems(Item* first, Item* last) const;
    static Item itemOf(const Entry& e, uint32_t index);
    static Entry entryOf(const Value* v, std::vector<char16_t>& text);

    std::vector<Entry> keys_;
    std::vector<char16_t> text_;
};
