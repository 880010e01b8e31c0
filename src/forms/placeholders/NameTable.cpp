#include "forms/placeholders/NameTable.h"

#include <algorithm>

NameTable::NameTable(std::vector<Entry> entries) : entries_(std::move(entries))
{
    for (Entry& e : entries_) {
        e.name = e.name.toUpper();
        e.second = e.name.size() > 1 ? uint8_t(e.name[1]) : -1;
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.name.size() > b.name.size(); });
    for (int i = 0; i < int(entries_.size()); ++i)
        if (!entries_[size_t(i)].name.isEmpty()) bucket_[uint8_t(entries_[size_t(i)].name[0])].push_back(i);
}

bool NameTable::match(PlaceholderCall& call, const std::function<bool(int, PlaceholderCall&)>& handler) const
{
    const PlaceholderBytes& b = call.bytes;
    if (b.size < 2) return false;
    // A family's names mostly share their first letter: the second sorts most out before comparing.
    const int second = b.size > 2 ? uint8_t(b.at(2)) : -2;
    for (int i : bucket_[uint8_t(b.at(1))]) {
        const Entry& e = entries_[size_t(i)];
        if (e.second >= 0 && e.second != second) continue;
        const int n = int(e.name.size());
        if (n > b.size - 1 || memcmp(b.data + 1, e.name.constData(), size_t(n)) != 0) continue;
        call.nameLength = n + 1;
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
