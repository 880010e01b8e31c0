/*
 * Finds which of a family's names a placeholder begins with. The constructor sorts the entries and
 * then builds an index by the first two bytes; match() walks the few candidates from it and lets
 * the handler accept or decline each. The index holds positions in entries_, so the entries must
 * not be reordered afterwards.
 */
#include "forms/placeholders/NameTable.h"

#include <algorithm>

NameTable::NameTable(std::vector<Entry> entries) : entries_(std::move(entries))
{
    for (Entry& e : entries_) {
        // match() compares bytes exactly, so call.bytes has to be upper case as well.
        e.name = e.name.toUpper();
        e.second = e.name.size() > 1 ? uint8_t(e.name[1]) : -1;
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.name.size() > b.name.size(); });
    for (int i = 0; i < int(entries_.size()); ++i) {
        const Entry& e = entries_[size_t(i)];
        if (e.name.isEmpty()) continue;
        const uint8_t first = uint8_t(e.name[0]);
        if (e.second < 0) {
            single_[first].push_back(i);
            continue;
        }
        std::vector<int>& pairs = pairOf_[first];
        // With 256 slots every second byte is a valid index.
        if (pairs.empty()) pairs.assign(256, -1);
        int& group = pairs[size_t(e.second)];
        if (group < 0) {
            group = int(groups_.size());
            groups_.emplace_back();
        }
        groups_[size_t(group)].push_back(i);
    }
    // candidates() answers a single list, so a group without the one-letter names would hide them.
    for (size_t first = 0; first < pairOf_.size(); ++first)
        for (int group : pairOf_[first])
            if (group >= 0) groups_[size_t(group)].insert(groups_[size_t(group)].end(), single_[first].begin(), single_[first].end());
}

const std::vector<int>& NameTable::candidates(uint8_t first, int second) const
{
    const std::vector<int>& pairs = pairOf_[first];
    if (second >= 0 && !pairs.empty() && pairs[size_t(second)] >= 0) return groups_[size_t(pairs[size_t(second)])];
    return single_[first];
}

bool NameTable::match(PlaceholderCall& call, const std::function<bool(int, PlaceholderCall&)>& handler) const
{
    const PlaceholderBytes& b = call.bytes;
    if (b.size < 2) return false;
    // The names are looked up by the first two bytes after "<"; only those are compared.
    const int second = b.size > 2 ? uint8_t(b.at(2)) : -1;
    for (int i : candidates(uint8_t(b.at(1)), second)) {
        const Entry& e = entries_[size_t(i)];
        const int n = int(e.name.size());
        // The length is checked first, so memcmp stays within the bytes after the "<".
        if (n > b.size - 1 || memcmp(b.data + 1, e.name.constData(), size_t(n)) != 0) continue;
        call.nameLength = n + 1;
        // A handler that declined may have left text behind.
        call.result.clear();
        if (handler(e.id, call)) return true;
    }
    return false;
}

QList<QByteArray> NameTable::names() const
{
    QList<QByteArray> out;
    for (const Entry& e : entries_) out << e.name;
    return out;
}
