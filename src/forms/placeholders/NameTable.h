#pragma once
#include "forms/placeholders/PlaceholderCall.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <cstdint>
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
    // The names a placeholder's first two bytes can begin, longest first.
    const std::vector<int>& candidates(uint8_t first, int second) const;

    std::vector<Entry> entries_;  // longest first
    // The names that begin with two bytes: indices into entries_, the one-letter
    // names of the first byte at the end (they are the shortest). pairOf_[first]
    // is empty or gives for each second byte its group (-1: none).
    std::vector<std::vector<int>> groups_;
    std::array<std::vector<int>, 256> pairOf_;
    std::array<std::vector<int>, 256> single_;  // by first byte: the one-letter names
};
