#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>

// The whole numbers a list uses (customer numbers, document numbers, ...),
// counted, with the runs of consecutive values kept as intervals, so that the
// first free number from a start and the highest one are found without
// walking the values. A value may be used more than once; it stays in use
// until every use is removed.
//
// Numbers are mostly given out one after the other, so the runs are few and
// a new number lengthens the last one in place. Only the uses beyond the
// first are counted apart (rare: duplicate numbers), which spares every new
// number a hash insert.
class NumbersInUse {
public:
    void clear();
    void add(int64_t v);
    // Removes one use; a value not in use is ignored.
    void remove(int64_t v);
    bool contains(int64_t v) const { return runOf(v) != runs_.end(); }
    bool isEmpty() const { return runs_.empty(); }
    // The smallest value from `from` on that is not in use.
    int64_t firstFreeFrom(int64_t from) const;
    // The highest value in use; 0 when none is.
    int64_t highest() const;

private:
    using Runs = std::map<int64_t, int64_t>;
    // The run that holds v, or end.
    Runs::const_iterator runOf(int64_t v) const;

    Runs runs_;                                // first -> last of each run of used values
    std::unordered_map<int64_t, int> extra_;   // value -> uses beyond the first
};
