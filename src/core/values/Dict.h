#pragma once
#include "core/values/RefNode.h"
#include "core/values/Value.h"

#include <utility>
#include <vector>

struct DictEntry {
    Key key;
    Value value;
};

// Entries sorted by key identity, so a lookup is a binary search over
// pointer-sized keys and a record costs little more than its values.
struct DictNode : RefNode {
    std::vector<DictEntry> entries;
};

// A mutable dictionary with reference semantics: copies share it.
class Dict {
public:
    Dict() : h_(new DictNode) {}
    explicit Dict(DictNode* adopt) : h_(adopt) {}
    Dict(std::initializer_list<std::pair<Key, Value>> entries);

    int size() const { return int(entries().size()); }
    bool isEmpty() const { return entries().empty(); }
    bool contains(Key k) const { return find(k) != nullptr; }
    const Value* find(Key k) const { return find(*h_.node(), k); }
    Value* find(Key k);
    // The same on a dictionary reached without a reference (Value::dictNode()).
    static const Value* find(const DictNode& node, Key k);
    Value value(Key k) const;  // null when missing
    void set(Key k, Value v);
    bool remove(Key k);  // whether the key was present
    void clear() { mutableEntries().clear(); }
    void reserve(int n) { mutableEntries().reserve(size_t(n)); }
    std::vector<Key> keys() const;
    // The keys in alphabetical order of their texts (stable output for files).
    std::vector<Key> sortedKeys() const;

    std::vector<DictEntry>::const_iterator begin() const { return entries().begin(); }
    std::vector<DictEntry>::const_iterator end() const { return entries().end(); }
    const std::vector<DictEntry>& entries() const { return h_.node()->entries; }

    Dict deepCopy() const;
    bool sameAs(const Dict& o) const { return h_.node() == o.h_.node(); }
    friend bool operator==(const Dict& a, const Dict& b);

    DictNode* node() const { return h_.node(); }

private:
    std::vector<DictEntry>& mutableEntries() { return h_.node()->entries; }
    RefHandle<DictNode> h_;
};
