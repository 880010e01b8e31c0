#include "framework/store/RecordSortPath.h"

#include <algorithm>

namespace {
// How many records ahead the next entry is fetched: enough to cover a trip
// to memory, few enough that the fetched lines are still there when read.
constexpr size_t ahead = 16;

void fetch(const void* p) { __builtin_prefetch(p); }

// The containers of one step, taken for all values first: copying a handle
// touches its node, and in a loop that does nothing else those loads overlap.
template <class Container>
std::vector<Container> containersOf(const std::vector<const Value*>& at, bool (Value::*is)() const,
                                    Container (Value::*to)() const)
{
    const Container none;  // shared by every value that is no such container
    std::vector<Container> out;
    out.reserve(at.size());
    for (const Value* v : at) out.push_back(v && (v->*is)() ? (v->*to)() : none);
    return out;
}

void stepIntoDicts(std::vector<const Value*>& at, Key key)
{
    const std::vector<Dict> dicts = containersOf(at, &Value::isDict, &Value::toDict);
    const size_t n = at.size();
    // Records of one list mostly hold the same keys, so the key stands where
    // it stood in the record before: that entry is fetched ahead, and the
    // binary search only runs where the guess is wrong.
    size_t guess = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + ahead < n) {
            const auto& e = dicts[i + ahead].entries();
            if (guess < e.size()) {
                fetch(&e[guess]);
                fetch(&e[guess] + 1);
            }
        }
        const auto& e = dicts[i].entries();
        if (guess < e.size() && e[guess].key == key) {
            at[i] = &e[guess].value;
            continue;
        }
        const auto it = std::lower_bound(e.begin(), e.end(), key, [](const DictEntry& x, Key k) { return x.key < k; });
        if (it != e.end() && it->key == key) {
            at[i] = &it->value;
            guess = size_t(it - e.begin());
        } else {
            at[i] = nullptr;
        }
    }
}

void stepIntoArrays(std::vector<const Value*>& at, int place)
{
    const std::vector<Array> arrays = containersOf(at, &Value::isArray, &Value::toArray);
    const size_t n = at.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + ahead < n) {
            const auto& items = arrays[i + ahead].items();
            if (size_t(place) < items.size()) fetch(&items[size_t(place)]);
        }
        at[i] = arrays[i].ptrAt(place);
    }
}
} // namespace

RecordSortPath& RecordSortPath::then(Key key)
{
    steps_.push_back(Step{key, -1});
    return *this;
}

RecordSortPath& RecordSortPath::then(int place)
{
    steps_.push_back(Step{Key(), std::max(place, 0)});
    return *this;
}

const Value* RecordSortPath::find(const Dict& record) const
{
    const Value* v = nullptr;
    for (size_t k = 0; k < steps_.size(); ++k) {
        const Step& s = steps_[k];
        if (k > 0 && !v) return nullptr;
        // The handles made here are temporaries; the nodes stay alive in the record.
        if (s.place < 0) {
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
        if (s.place >= 0 && k == 0) {
            // A record is a dictionary: a path that starts with an array place finds nothing.
            std::fill(at.begin(), at.end(), nullptr);
            break;
        }
        if (s.place < 0) stepIntoDicts(at, s.key);
        else stepIntoArrays(at, s.place);
    }
    return at;
}
