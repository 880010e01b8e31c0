#pragma once
#include <cstddef>
#include <vector>

// The records a list window shows, in display order: row r is position r.
// A row names its record by the record's index in the store, never by a
// copy. The store tells the list of every reorder or removal (the list then
// turns stale, see ListState) and the list is built anew before a row is
// read again; appending and changing in place move no row.
class DisplayList {
public:
    int size() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    bool valid(int row) const { return row >= 0 && row < size(); }
    // The store index of a row; -1 outside the rows.
    int indexAt(int row) const { return valid(row) ? rows_[size_t(row)] : -1; }
    const std::vector<int>& indices() const { return rows_; }

    void clear() { rows_.clear(); }
    void reserve(int n) { rows_.reserve(n > 0 ? size_t(n) : 0); }
    void append(int index) { rows_.push_back(index); }

private:
    std::vector<int> rows_;
};
