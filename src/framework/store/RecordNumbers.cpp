/*
 * Ties each record, known by its node's address, to the number it was last told with, and each
 * folded number text to its records. Two hash tables hold only positions in told_ and texts_, so
 * entries stay at their index while the tables rehash, and emptied places are reused through the
 * free lists. update does the work: it drops the old entry if the number changed, then counts the
 * value, files the text and last enters the record. forget undoes all three from what was stored,
 * not from the record's present number.
 */
#include "framework/store/RecordNumbers.h"

#include "core/access/RecordAccess.h"

#include <QHashFunctions>
#include <algorithm>
#include <climits>

namespace {
uint64_t identityKey(const void* node) { return uint64_t(reinterpret_cast<uintptr_t>(node)); }
} // namespace

// ---- The slots

bool RecordNumbers::Slots::fill(size_t i, uint64_t key, uint32_t at)
{
    // The table stays at most half full, so a probe always meets a free slot and ends. With 16
    // slots the eighth entry still fits and the ninth doubles the table. Growing moves the
    // entries, which makes the caller's i stale; hence false.
    if ((count_ + 1) * 2 > slots_.size()) {
        grow(std::max<size_t>(16, slots_.size() * 2));
        return false;
    }
    slots_[i] = Slot{key, at};
    ++count_;
    return true;
}

void RecordNumbers::Slots::erase(size_t i)
{
    // Backward-shift deletion: no tombstones, probe chains stay short.
    size_t hole = i;
    for (size_t j = next(hole); slots_[j].at != none; j = next(j)) {
        const size_t h = home(slots_[j].key);
        // An entry may move back into the hole only if its home is not after the hole, going round
        // the table's end. With the hole at 3 and j at 5, home 4 stays, since a probe from 4 never
        // passes 3, while home 3 moves.
        const bool homeBetween = hole <= j ? (h > hole && h <= j) : (h > hole || h <= j);
        if (!homeBetween) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = Slot{};
    --count_;
}

void RecordNumbers::Slots::reserve(size_t n)
{
    // Doubling from 16 keeps the capacity a power of two, which mask_ and shift_ rely on: n = 100
    // gives 256 slots.
    size_t want = 16;
    while (want < n * 2) want *= 2;
    if (want > slots_.size()) grow(want);
}

void RecordNumbers::Slots::clear()
{
    std::fill(slots_.begin(), slots_.end(), Slot{});
    count_ = 0;
}

void RecordNumbers::Slots::grow(size_t capacity)
{
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    mask_ = capacity - 1;
    // shift_ becomes 64 less the capacity's binary logarithm, so home() uses the top bits of the
    // product: 16 slots give 60, leaving 4 bits.
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    for (const Slot& s : old) {
        if (s.at == none) continue;
        size_t i = home(s.key);
        while (slots_[i].at != none) i = next(i);
        slots_[i] = s;
    }
}

// ---- The numbers

RecordNumbers::RecordNumbers(Key numberKey) : key_(numberKey), seed_(QHashSeed::globalSeed())
{
    // Gives both tables their first 16 slots, because home(), next() and the probes must not run
    // on an empty table. clear() keeps the slots for the same reason.
    records_.reserve(8);
    byText_.reserve(8);
}

void RecordNumbers::clear()
{
    records_.clear();
    byText_.clear();
    told_.clear();
    texts_.clear();
    freeTold_.clear();
    freeTexts_.clear();
    values_.clear();
}

void RecordNumbers::reserve(int records)
{
    if (records <= 0) return;
    records_.reserve(size_t(records));
    byText_.reserve(size_t(records));
    told_.reserve(size_t(records));
    texts_.reserve(size_t(records));
}

int64_t RecordNumbers::integerValue(const QString& nr)
{
    qsizetype i = 0;
    const qsizetype n = nr.size();
    while (i < n && nr[i].isSpace()) ++i;
    bool negative = false;
    if (i < n && (nr[i] == QLatin1Char('-') || nr[i] == QLatin1Char('+'))) negative = nr[i++] == QLatin1Char('-');
    int64_t v = 0;
    for (; i < n; ++i) {
        const char16_t c = nr[i].unicode();
        if (c < u'0' || c > u'9') break;
        const int digit = c - u'0';
        // Tested before multiplying, so v * 10 + digit cannot overflow. Text such as "12a" gives
        // 12, and "A12" gives 0 as it has no leading digits.
        if (v > (INT64_MAX - digit) / 10) return negative ? -INT64_MAX : INT64_MAX;
        v = v * 10 + digit;
    }
    return negative ? -v : v;
}

RecordNumbers::Folded RecordNumbers::fold(const QString& nr) const
{
    // Most numbers are digits and ASCII signs, which folding leaves as they are: no folded copy.
    bool plain = true;
    for (const QChar c : nr) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= u'A' && u <= u'Z')) {
            plain = false;
            break;
        }
    }
    Folded f{plain ? nr : nr.toCaseFolded(), 0};
    f.hash = qHash(QStringView(f.text), seed_);
    return f;
}

size_t RecordNumbers::recordSlot(const void* node) const
{
    const uint64_t key = identityKey(node);
    size_t i = records_.home(key);
    while (records_[i].at != none && records_[i].key != key) i = records_.next(i);
    return i;
}

size_t RecordNumbers::textSlot(QStringView folded, uint64_t hash) const
{
    size_t i = byText_.home(hash);
    for (;; i = byText_.next(i)) {
        const Slots::Slot& s = byText_[i];
        // The hash is compared first as it is cheap; the text decides, since two texts may share a
        // hash.
        if (s.at == none || (s.key == hash && texts_[s.at].folded == folded)) return i;
    }
}

template <class T>
uint32_t RecordNumbers::place(std::vector<T>& items, std::vector<uint32_t>& free)
{
    if (!free.empty()) {
        const uint32_t at = free.back();
        free.pop_back();
        return at;
    }
    items.emplace_back();
    return uint32_t(items.size() - 1);
}

void RecordNumbers::addText(const Folded& f, const Dict& record, Told& told)
{
    size_t i = textSlot(f.text, f.hash);
    if (const uint32_t at = byText_[i].at; at != none) {
        told.text = at;
        texts_[at].records.push_back(record);
        return;
    }
    const uint32_t at = place(texts_, freeTexts_);
    Text& text = texts_[at];
    text.folded = f.text;
    text.hash = f.hash;
    text.records.push_back(record);
    told.text = at;
    while (!byText_.fill(i, f.hash, at)) i = textSlot(f.text, f.hash);
}

void RecordNumbers::removeText(uint32_t at, const Dict& record)
{
    Text& text = texts_[at];
    auto& v = text.records;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Dict& d) { return d.sameAs(record); }), v.end());
    if (!v.empty()) return;
    // Looks for the place, not the hash, which another text may share. The text must still be in
    // byText_, or this loop would find no end.
    size_t i = byText_.home(text.hash);
    while (byText_[i].at != at) i = byText_.next(i);
    byText_.erase(i);
    text.folded = QString();
    freeTexts_.push_back(at);
}

void RecordNumbers::forget(const Dict& record)
{
    const size_t i = recordSlot(record.node());
    const uint32_t at = records_[i].at;
    if (at == none) return;
    Told& told = told_[at];
    // "7" and "007" are different texts with the same value 7, so this takes away one use and 7
    // stays in use while the other record has it.
    values_.remove(told.value);
    removeText(told.text, record);
    records_.erase(i);
    told = Told();
    freeTold_.push_back(at);
}

void RecordNumbers::update(const Dict& record)
{
    const void* node = record.node();
    records_.prefetch(identityKey(node));
    const QString nr = dicBool(record, KEY("Deleted")) ? QString() : dicString(record, key_);
    // One probe answers both whether the record is known and where it would go.
    size_t i = recordSlot(node);
    if (const uint32_t at = records_[i].at; at != none) {
        if (told_[at].raw == nr) return;
        forget(record);
        if (nr.isEmpty()) return;
        // forget may have shifted entries in records_, so the earlier slot no longer counts.
        i = recordSlot(node);
    } else if (nr.isEmpty()) {
        return;
    }
    // The text's slot is fetched while the value is counted.
    const Folded folded = fold(nr);
    byText_.prefetch(folded.hash);
    const uint32_t at = place(told_, freeTold_);
    // This reference stays valid through addText, which adds to texts_ but not to told_.
    Told& told = told_[at];
    told.raw = nr;
    told.value = integerValue(nr);
    values_.add(told.value);
    addText(folded, record, told);
    while (!records_.fill(i, identityKey(node), at)) i = recordSlot(node);
}

void RecordNumbers::added(const Dict& record)
{
    if (dicBool(record, KEY("Deleted")) || dicString(record, key_).isEmpty()) return;
    update(record);
}

int64_t RecordNumbers::firstFreeFrom(int64_t from) const { return values_.firstFreeFrom(from); }

int64_t RecordNumbers::highest() const { return values_.highest(); }

const std::vector<Dict>& RecordNumbers::withNumber(const QString& nr) const
{
    static const std::vector<Dict> nothing;
    if (nr.isEmpty()) return nothing;
    const Folded f = fold(nr);
    // The slot found is either the text's own or a free one, whose place is none. The list
    // returned lives in texts_, so later updates can change or move it.
    const uint32_t at = byText_[textSlot(f.text, f.hash)].at;
    return at == none ? nothing : texts_[at].records;
}
