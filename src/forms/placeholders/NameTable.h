#pragma once
#include "forms/placeholders/PlaceholderCall.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <functional>
#include <vector>

// The names of one placeholder family, tried longest first among names that
// begin alike, so that no name hides a longer one (SEITEN before SEITE,
// KNAME1_ORG before KNAME1). Two names can only both match when one begins
// the other, so ordering by length is exactly that rule.
class NameTable {
public:
    struct Entry {
        QByteArray name;  // without "<", compared ignoring ASCII case
        int id = 0;
        int second = -1;  // the name's second byte, -1 for a name of one letter
    };
    explicit NameTable(std::vector<Entry> entries);

    // Tries the names that the bytes after "<" begin with, longest first; the
    // handler answers whether its name matched (a name may decline, as one
    // bound to a VAT row outside it). Sets call.nameLength before each try.
    bool match(PlaceholderCall& call, const std::function<bool(int id, PlaceholderCall&)>& handler) const;
    // The names in the order they are tried.
    QList<QByteArray> names() const;

private:
    std::vector<Entry> entries_;                // longest first
    std::array<std::vector<int>, 256> bucket_;  // by first byte: indices into entries_
};
