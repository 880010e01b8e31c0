#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>

// The booking numbers held in one year (or in all years): a multiset of
// positive numbers kept as runs of consecutive numbers, so that the highest
// number and the first free number from a start are found in logarithmic
// time however long the journal is. Numbers below 1 are never handed out
// and are not kept.
class NumberSet {
public:
    void add(int32_t n);
    // Takes one occurrence out; a number not held is ignored.
    void remove(int32_t n);
    // How often the number is held.
    int count(int32_t n) const;
    // The highest number held; 0 when none is.
    int32_t highest() const;
    // The first number >= from (at least 1) that is not held.
    int64_t firstFreeFrom(int64_t from) const;
    bool isEmpty() const { return runs_.empty(); }
    void clear();

private:
    // A run of numbers start..end (both held), keyed by its start.
    std::map<int32_t, int32_t> runs_;
    // Occurrences beyond the first, for numbers held more than once.
    std::unordered_map<int32_t, int> extra_;
    bool holds(int32_t n) const;
};
