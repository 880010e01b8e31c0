#pragma once
#include "core/values/RefNode.h"
#include "core/values/Value.h"

#include <vector>

struct ArrayNode : RefNode {
    std::vector<Value> items;
};

// A mutable array with reference semantics: copies share it.
class Array {
public:
    Array() : h_(new ArrayNode) {}
    explicit Array(ArrayNode* adopt) : h_(adopt) {}
    Array(std::initializer_list<Value> items);

    int size() const { return int(items().size()); }
    bool isEmpty() const { return items().empty(); }
    // Bounds-safe: an index outside the array reads as null.
    Value at(int i) const;
    const Value* ptrAt(int i) const;
    Value* ptrAt(int i);
    void set(int i, Value v);  // ignored outside the array
    void append(Value v) { items().push_back(std::move(v)); }
    void insert(int i, Value v);  // i clamped to 0..size
    void removeAt(int i);         // ignored outside the array
    void clear() { items().clear(); }
    void reserve(int n) { items().reserve(size_t(n)); }
    int indexOf(const Value& v) const;  // -1 when absent

    std::vector<Value>::const_iterator begin() const { return items().begin(); }
    std::vector<Value>::const_iterator end() const { return items().end(); }
    std::vector<Value>& items() { return h_.node()->items; }
    const std::vector<Value>& items() const { return h_.node()->items; }

    Array deepCopy() const;
    bool sameAs(const Array& o) const { return h_.node() == o.h_.node(); }
    friend bool operator==(const Array& a, const Array& b);

    ArrayNode* node() const { return h_.node(); }

private:
    RefHandle<ArrayNode> h_;
};
