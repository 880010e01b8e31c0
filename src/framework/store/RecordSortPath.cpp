#include "framework/store/RecordSortPath.h"

#include "core/messages/Protocol.h"

#include <algorithm>
#include <array>

namespace {
void fetch(const void* p) { __builtin_prefetch(p); }

// One step for all values: each value's container is taken, its entry found
// and the value there put in its place. Every record lies elsewhere in
// memory, so what the step reads is fetched ahead in three stages: the value
// (which names its container), the container's handle (copying it touches
// the container's node), and the entry the step will read.
template <class Container, class Stepper>
void stepAll(std::vector<const Value*>& at, Stepper& step)
{
    constexpr size_t valueAhead = 32, handleAhead = 16, entryAhead = 8;
    constexpr size_t ring = 32;  // holds the handles from entryAhead back to handleAhead ahead
    const size_t n = at.size();
    const Container none;  // for every value that is no such container
    std::array<Container, ring> handles;
    auto take = [&](size_t i) {
        const Value* v = at[i];
        handles[i % ring] = v && Stepper::is(*v) ? Stepper::to(*v) : none;
    };
    for (size_t i = 0; i < std::min(handleAhead, n); ++i) take(i);
    for (size_t i = 0; i < n; ++i) {
        if (i + valueAhead < n && at[i + valueAhead]) fetch(at[i + valueAhead]);
        if (i + handleAhead < n) take(i + handleAhead);
        if (i + entryAhead < n) step.fetch(handles[(i + entryAhead) % ring]);
        at[i] = step.find(handles[i % ring]);
    }
}

// The value under a key of a dictionary. Records of one list mostly hold the
// same keys, so the key stands where it stood in the record before: that
// entry is fetched ahead, and the binary search only runs where it moved.
struct KeyStep {
    Key key;
    size_t guess = 0;

    static bool is(const Value& v) { return v.isDict(); }
    static Dict to(const Value& v) { return v.toDict(); }
    void fetch(const Dict& d) const
    {
        const auto& e = d.entries();
        if (guess < e.size()) {
            ::fetch(&e[guess]);
            ::fetch(&e[guess] + 1);
        }
    }
    const Value* find(const Dict& d)
    {
        const auto& e = d.entries();
        if (guess < e.size() && e[guess].key == key) return &e[guess].value;
        const auto it = std::lower_bound(e.begin(), e.end(), key, [](const DictEntry& x, Key k) { return x.key < k; });
        if (it == e.end() || it->key != key) return nullptr;
        guess = size_t(it - e.begin());
        return &it->value;
    }
};

// The value at a place of an array.
struct PlaceStep {
    int place;

    static bool is(const Value& v) { return v.isArray(); }
    static Array to(const Value& v) { return v.toArray(); }
    void fetch(const Array& a) const
    {
        if (size_t(place) < a.items().size()) ::fetch(&a.items()[size_t(place)]);
    }
    const Value* find(const Array& a) const { return a.ptrAt(place); }
};
} // namespace

RecordSortPath& RecordSortPath::then(Key key)
{
    steps_.push_back(Step{false, key, 0});
    return *this;
}

RecordSortPath& RecordSortPath::then(int place)
{
    steps_.push_back(Step{true, Key(), place});
    return *this;
}

const Value* RecordSortPath::find(const Dict& record) const
{
    const Value* v = nullptr;
    for (size_t k = 0; k < steps_.size(); ++k) {
        const Step& s = steps_[k];
        if (k > 0 && !v) return nullptr;
        // The handles made here are temporaries; the nodes stay alive in the record.
        if (!s.byPlace) {
            if (k == 0) v = record.find(s.key);
            else v = v->isDict() ? v->toDict().find(s.key) : nullptr;
        } else {
            v = k > 0 && v->isArray() ? v->toArray().ptrAt(s.place) : nullptr;
        }
    }
    return v;
}

std::vector<const Value*> RecordSortPath::findAll(const std::vector<Value>& records) const
{
    std::vector<const Value*> at(records.size());
    for (size_t i = 0; i < records.size(); ++i) at[i] = steps_.empty() ? nullptr : &records[i];
    for (size_t k = 0; k < steps_.size(); ++k) {
        const Step& s = steps_[k];
        if (s.byPlace && k == 0) {
            // A record is a dictionary: a path that starts with an array place finds nothing.
            std::fill(at.begin(), at.end(), nullptr);
            break;
        }
        if (!s.byPlace) {
            KeyStep step{s.key};
            stepAll<Dict>(at, step);
        } else {
            PlaceStep step{s.place};
            stepAll<Array>(at, step);
        }
    }
    return at;
}

int64_t sortLongOf(const Value* v)
{
    if (!v) return 0;
    if (!v->isNumber()) {
        logError(QStringLiteral("dicLong: ![number isKindOfClass:[NSNumber class]]"));
        return 0;
    }
    return v->toInt64();
}
