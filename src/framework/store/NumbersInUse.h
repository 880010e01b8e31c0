#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>

// The whole numbers a list uses (customer numbers, document numbers, ...),
// counted, with the runs of consecutive values kept as intervals, so that the
// first free number from a start and the highest one are found without
// walking the values. A value may be used more than once; it stays in use
// until every use is removed.
class NumbersInUse {
public:
    void clear();
    void add(int64_t v);
    // Removes one use; a value not in use is ignored.
    void remove(int64_t v);
    bool contains(int64_t v) const { return counts_.find(v) != counts_.end(); }
    bool isEmpty() const { return runs_.empty(); }
    // The smallest value from `from` on that is not in use.
    int64_t firstFreeFrom(int64_t from) const;
    // The highest value in use; 0 when none is.
    int64_t highest() const;

private:
    std::unordered_map<int64_t, int> counts_;  // value -> uses
    std::map<int64_t, int64_t> runs_;          // first -> last of each run of used values
};
