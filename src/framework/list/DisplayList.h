#pragma once
#include "core/values/Values.h"

#include <vector>

// The records a list window shows, in display order: row r is position r.
// Each row holds a reference to the record (never a copy) and the record's
// index in its store when the list was built; both stay valid until the
// store is reordered or shortened, after which the list is built anew.
class DisplayList {
public:
    struct Row {
        Dict record;
        int index;
    };

    int size() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    bool valid(int row) const { return row >= 0 && row < size(); }
    // The record of a row; an empty dictionary outside the rows.
    Dict recordAt(int row) const { return valid(row) ? rows_[size_t(row)].record : Dict(); }
    // The store index of a row; -1 outside the rows.
    int indexAt(int row) const { return valid(row) ? rows_[size_t(row)].index : -1; }
    const std::vector<Row>& rows() const { return rows_; }

    void clear() { rows_.clear(); }
    void reserve(int n) { rows_.reserve(size_t(std::max(n, 0))); }
    void append(const Dict& record, int index) { rows_.push_back(Row{record, index}); }

private:
    std::vector<Row> rows_;
};
