/*
 * Strips the keys that belong to the running program only: at load, before the final save and when
 * a record is copied. The functions share one key table, transientKeys(), whose order counts,
 * since the load clean-up takes its leading part and the quit and copy clean-ups take the whole.
 * holdsQuitCleanedKey() is the cheap test that cleanAllQuit() runs first. purgeOnLoad() works on a
 * whole array instead and drops deleted records as well.
 */
#include "framework/store/WorkingKeys.h"

#include "framework/store/Link.h"

#include <algorithm>
#include <iterator>

namespace {
// The transient keys; a load clears the first changeOpenCount of them.
constexpr int changeOpenCount = 4;
const Key* transientKeys(int& n)
{
    // The first changeOpenCount entries are what clearChangeOpen() removes and hasChangeOpen()
    // looks for, so a new key goes after them unless a load is to clear it too.
    static const Key keys[] = {KEY("Changed"), KEY("Mark"),       KEY("OpenDialog"), KEY("GroupsBits"),
                               KEY("InUse"),   KEY("Aktiv"),      KEY("OrgDataIdx"), KEY("LastPos"),
                               KEY("StructIdx"), KEY("Debug")};
    n = int(std::size(keys));
    return keys;
}

bool isEmptyArray(const Value* v) { return v && v->isArray() && v->toArray().isEmpty(); }
} // namespace

bool isTransientKey(Key k)
{
    int n = 0;
    const Key* keys = transientKeys(n);
    return std::find(keys, keys + n, k) != keys + n;
}

void clearChangeOpen(Dict& record)
{
    int n = 0;
    const Key* keys = transientKeys(n);
    for (int i = 0; i < changeOpenCount; ++i) record.remove(keys[i]);
}

bool hasChangeOpen(const DictNode& record)
{
    int n = 0;
    const Key* keys = transientKeys(n);
    for (int i = 0; i < changeOpenCount; ++i)
        if (Dict::find(record, keys[i])) return true;
    return false;
}

// One pass over the record's entries, which are in the order of their keys'
// identity, against those keys in the same order. Most records hold none, and
// thirteen searches each were most of the quit's cleaning.
bool holdsQuitCleanedKey(const DictNode& record)
{
    // Built and sorted once, at the first call; the pass below needs this order.
    static const std::vector<Key> cleaned = [] {
        int n = 0;
        const Key* keys = transientKeys(n);
        std::vector<Key> v(keys, keys + n);
        v.push_back(KEY("SyncArray"));
        v.push_back(KEY("AnhangArray"));
        std::sort(v.begin(), v.end());
        return v;
    }();
    size_t k = 0;
    for (const DictEntry& e : record.entries) {
        // k does not move back: with cleaned keys 3 and 7, an entry 5 takes k to 7, and an entry 9
        // then runs past the end and answers false.
        while (cleaned[k] < e.key)
            if (++k == cleaned.size()) return false;
        if (cleaned[k] == e.key) return true;
    }
    return false;
}

void cleanAllQuit(Dict& record)
{
    // A hit need not lead to a removal: a filled "SyncArray" passes this test too and is kept
    // below.
    if (!holdsQuitCleanedKey(*record.node())) return;
    int n = 0;
    const Key* keys = transientKeys(n);
    for (int i = 0; i < n; ++i) record.remove(keys[i]);
    if (isEmptyArray(record.find(KEY("SyncArray")))) record.remove(KEY("SyncArray"));
    // Looked up after the removal above, so that no pointer into the record is held across a
    // change to it.
    const Value* att = record.find(KEY("AnhangArray"));
    if (isEmptyArray(att)) {
        record.remove(KEY("AnhangArray"));
    } else if (att && att->isArray()) {
        for (const Value& e : att->toArray()) {
            if (!e.isDict()) continue;
            Dict entry = e.toDict();
            entry.remove(KEY("ChangeTime"));
            entry.remove(KEY("Changed"));
            entry.remove(KEY("ChangeSet"));
            const Value* name = entry.find(KEY("Name"));
            if (name && name->isText() && name->toText().isEmpty()) entry.remove(KEY("Name"));
        }
    }
}

void stripNewRecordCopy(Dict& record)
{
    int n = 0;
    const Key* keys = transientKeys(n);
    for (int i = 0; i < n; ++i) record.remove(keys[i]);
    for (Key k : {KEY("Deleted"), KEY("IcalId"), KEY("AnhangArray"), KEY("ChangeSet"), KEY("SyncArray"),
                  KEY("ChangeTime"), KEY("WasRemind")})
        record.remove(k);
}

int purgeOnLoad(Array& records)
{
    const bool network = ownStation() != 0;
    auto& items = records.items();
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Value& v = items[i];
        if (v.isDict()) {
            Dict d = v.toDict();
            d.remove(KEY("Changed"));
            const Value* del = d.find(KEY("Deleted"));
            if (del && del->toBool()
                && !(network && (d.contains(KEY("ChangeSet")) || d.contains(KEY("SyncArray")))))
                continue;
        }
        // Kept values close up in their order: of five with the second and fourth dropped, index 2
        // moves to 1 and index 4 to 2, and the answer is 2.
        if (kept != i) items[kept] = std::move(v);
        ++kept;
    }
    const int removed = int(items.size() - kept);
    items.resize(kept);
    return removed;
}
