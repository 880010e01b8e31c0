/*
 * Looks up, changes, copies and compares key/value entries held in one vector sorted by key
 * identity. Lookups and changes share one step: lower_bound finds the first entry whose key is not
 * below k, which is either the entry for k or the place to insert it. Code that writes entries has
 * to keep that order, for the binary searches and operator== rest on it.
 */
#include "core/values/Dict.h"

#include <algorithm>

namespace {
struct KeyLess {
    bool operator()(const DictEntry& e, Key k) const { return e.key < k; }
};
} // namespace

Dict::Dict(std::initializer_list<std::pair<Key, Value>> entries) : h_(new DictNode)
{
    // Goes through set(), so the list may come in any order and a repeated key keeps its last
    // value.
    for (const auto& [k, v] : entries)
        set(k, v);
}

const Value* Dict::find(const DictNode& node, Key k)
{
    const auto& e = node.entries;
    auto it = std::lower_bound(e.begin(), e.end(), k, KeyLess());
    return it != e.end() && it->key == k ? &it->value : nullptr;
}

// The pointer goes stale once an entry is inserted or removed, as the vector moves its entries.
Value* Dict::find(Key k)
{
    auto& e = mutableEntries();
    auto it = std::lower_bound(e.begin(), e.end(), k, KeyLess());
    return it != e.end() && it->key == k ? &it->value : nullptr;
}

Value Dict::value(Key k) const
{
    const Value* v = find(k);
    return v ? *v : Value();
}

void Dict::set(Key k, Value v)
{
    auto& e = mutableEntries();
    auto it = std::lower_bound(e.begin(), e.end(), k, KeyLess());
    if (it != e.end() && it->key == k)
        it->value = std::move(v);
    else
        e.insert(it, DictEntry{k, std::move(v)});
}

bool Dict::remove(Key k)
{
    auto& e = mutableEntries();
    auto it = std::lower_bound(e.begin(), e.end(), k, KeyLess());
    if (it == e.end() || it->key != k)
        return false;
    e.erase(it);
    return true;
}

std::vector<Key> Dict::keys() const
{
    std::vector<Key> out;
    out.reserve(entries().size());
    for (const DictEntry& e : entries())
        out.push_back(e.key);
    return out;
}

std::vector<Key> Dict::sortedKeys() const
{
    std::vector<Key> out = keys();
    std::sort(out.begin(), out.end(), [](Key a, Key b) { return a.text() < b.text(); });
    return out;
}

Dict Dict::deepCopy() const
{
    Dict out;
    auto& dst = out.mutableEntries();
    dst.reserve(entries().size());
    // The source is sorted already, so appending keeps the order without a search.
    for (const DictEntry& e : entries())
        dst.push_back(DictEntry{e.key, e.value.deepCopy()});
    return out;
}

bool operator==(const Dict& a, const Dict& b)
{
    if (a.sameAs(b)) return true;
    if (a.size() != b.size()) return false;
    // Same key set in the same identity order, so a parallel walk suffices.
    for (size_t i = 0; i < a.entries().size(); ++i) {
        const DictEntry& x = a.entries()[i];
        const DictEntry& y = b.entries()[i];
        if (x.key != y.key || x.value != y.value) return false;
    }
    return true;
}
