/*
 * Turns bookings into flat keys whose integers, compared field by field, give the journal's order
 * for one sort code. recordPart fills a key from the booking record; where the column lies in the
 * dictionary, dictPart's result then replaces the column values, so recordPart has to run first.
 * key() does this for one booking, all() for the whole list, with the dictionary parts taken from
 * a cache that lasts between sorts. Longer texts sit in a separate buffer that keys refer to by
 * offset, so a key is only comparable together with its own buffer.
 */
#include "bookkeeping/journal/BuchSortKeys.h"

#include "bookkeeping/journal/BookingStore.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Compares instead of subtracting, since a - b could overflow for values far apart.
int sign(int64_t a, int64_t b) { return (a > b) - (a < b); }

// Covers the four prefixes of four units that dictPart takes at 0, 4, 8 and 12; compareTexts
// starts reading behind them, so these must change together.
constexpr qsizetype prefixUnits = 16;

// One UTF-16 unit case-folded; a unit whose folding leaves the 16 bits stays.
uint32_t folded16(char16_t u)
{
    if (u < 0x80) return u >= 'A' && u <= 'Z' ? u + 32u : u;
    const char32_t f = QChar::toCaseFolded(char32_t(u));
    return f > 0xFFFF ? u : uint32_t(f);
}

// Four folded units from `from` on, in an order that agrees with compareFolded.
int64_t foldedPrefix(QStringView t, qsizetype from)
{
    // The first unit lands in the highest 16 bits and places past the end count as 0: "Ab" gives
    // 0x0061006200000000. Flipping the top bit makes it 0x8061006200000000, because the keys are
    // compared as signed numbers and a unit from 0x8000 up would otherwise sort before "a".
    uint64_t p = 0;
    for (qsizetype i = from; i < from + 4; ++i) p = (p << 16) | (i < t.size() ? folded16(t[i].unicode()) : 0);
    return int64_t(p ^ (uint64_t(1) << 63));
}

// A moment; a missing one counts as day 0.
int64_t momentOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    static const double day0 = dateOfDayNumber(0).secondsSince2001;
    return orderedBits(v && v->isDate() ? v->toDate().secondsSince2001 : day0);
}

// A decimal number in steps of 1/scale, so that values closer than a step
// compare equal and the order stays transitive.
int64_t steps(const Dict& d, Key k, double scale)
{
    const double x = dicDouble(d, k) * scale;
    if (std::isnan(x)) return 0;
    // Just below 2^63 (about 9.22e18), so the cast stays in range even for an infinite value. With
    // scale 1e4, 1.23456 becomes 12345.6 and rounds to 12346.
    constexpr double limit = 9.0e18;
    return int64_t(std::clamp(std::round(x), -limit, limit));
}
} // namespace

int64_t orderedBits(double v)
{
    if (std::isnan(v)) return std::numeric_limits<int64_t>::min();
    if (v == 0) v = 0;  // -0 and 0 are one value
    int64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Positive doubles already order like their bits. Negative ones run backwards, as a larger
    // magnitude has larger bits, so all bits but the sign are flipped: -2 then lies below -1. Even
    // minus infinity stays above the minimum kept for NaN.
    return bits < 0 ? int64_t(uint64_t(bits) ^ uint64_t(std::numeric_limits<int64_t>::max())) : bits;
}

int compareFolded(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uint32_t x = folded16(a[i].unicode()), y = folded16(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
    }
    return sign(a.size(), b.size());
}

// Higher bits of the sort code are dropped: 131 & 127 gives 3, a text code. text_ is worked out
// from code_, so code_ must stay declared before it.
BuchSortKeys::BuchSortKeys(const BookingStore& list, int sortCode)
    : list_(list), code_(sortCode & 127), text_(code_ == 3 || code_ == 15)
{
}

bool BuchSortKeys::readsDict() const { return code_ == 1 || code_ == 3 || (code_ >= 12 && code_ <= 17); }

BuchSortKeys::DictPart BuchSortKeys::dictPart(const Dict& d, TextPart* text, std::u16string& folded) const
{
    DictPart p;
    switch (code_) {
    case 1:
        p.primary = momentOf(d, KEY("ChangeTime"));
        // Bookings changed at the same moment rank by 0 to 3: "ChangeSet" weighs 2, "SyncArray" 1,
        // both together 3.
        p.secondary = (d.contains(KEY("ChangeSet")) ? 2 : 0) + (d.contains(KEY("SyncArray")) ? 1 : 0);
        break;
    case 3:
    case 15: {
        const Value* v = d.find(code_ == 3 ? KEY("Name") : KEY("Remark"));
        const QString t = v && v->isText() ? v->toText() : QString();
        p.primary = foldedPrefix(t, 0);
        p.secondary = foldedPrefix(t, 4);
        if (!text) break;
        text->more[0] = foldedPrefix(t, 8);
        text->more[1] = foldedPrefix(t, 12);
        text->textLen = uint32_t(std::min<qsizetype>(t.size(), 0x7FFFFFFF));
        text->textAt = 0;
        // The whole text is stored, its first sixteen units included, so that compareTexts can use
        // the same position in both texts. An offset is kept rather than a pointer because the
        // buffer may move as it grows.
        if (t.size() > prefixUnits) {
            text->textAt = uint32_t(folded.size());
            for (QChar c : t) folded.push_back(char16_t(folded16(c.unicode())));
        }
        break;
    }
    case 12: p.primary = momentOf(d, KEY("RemindTime")); break;
    case 13: p.primary = dicLong(d, KEY("RegelLastBuchDate")); break;
    case 14: p.primary = momentOf(d, KEY("CreateTime")); break;
    case 16: p.primary = steps(d, KEY("Anteile"), 1e7); break;
    case 17: p.primary = steps(d, KEY("Kurs"), 1e4); break;
    default: break;
    }
    return p;
}

void BuchSortKeys::recordPart(int index, const BuchRecord& r, BuchSortKey& k) const
{
    k.index = index;
    k.date = r.date;
    k.number = r.buch_nr;
    k.link = uint32_t(r.b_link);
    switch (code_) {
    case 0: k.primary = r.date; break;
    // Read as unsigned, so a Link with the top bit set sorts last instead of becoming negative.
    case 2: k.primary = uint32_t(r.b_link); break;
    case 4: k.primary = list_.buchBetrag(r); break;
    case 5: k.primary = list_.findGeldKonto(index); break;
    case 6:
        k.primary = r.b_bit & buchHaushalt ? 1 : 0;
        k.secondary = r.b_bit & buchNoGeldKto ? 1 : 0;
        break;
    case 7: k.primary = list_.findGegenKonto(index); break;
    case 8: k.primary = r.umst; break;
    case 9: k.primary = r.buch_nr; break;
    case 10: k.primary = r.interval; break;
    case 11: k.primary = r.saldo; break;
    default: break;
    }
}

BuchSortKey BuchSortKeys::key(int index, std::u16string& folded) const
{
    BuchSortKey k;
    const BuchRecord* r = list_.record(index);
    if (!r) return k;
    recordPart(index, *r, k);
    if (!readsDict()) return k;
    TextPart t;
    const DictPart p = dictPart(list_.dict(index), &t, folded);
    k.primary = p.primary;
    k.secondary = p.secondary;
    k.more[0] = t.more[0];
    k.more[1] = t.more[1];
    k.textAt = t.textAt;
    k.textLen = t.textLen;
    return k;
}

void BuchSortKeys::all(std::vector<BuchSortKey>& keys, DictPartCache& cache) const
{
    const int n = list_.count();
    keys.resize(size_t(n));
    const Array& dicts = list_.dicts();
    if (readsDict()) {
        // A cache of another code, or one whose texts were made again too often, starts anew.
        if (cache.code != code_ || cache.folded.size() > 64 + 4 * size_t(dicts.size()) * prefixUnits) {
            // A text made again is appended and its old units stay behind, so the buffer grows
            // with each change. With 100 dictionaries it may reach 64 + 4 * 100 * 16 = 6464 units
            // before all parts are read anew.
            cache.clear();
            cache.code = code_;
        }
        const size_t slotCount = size_t(dicts.size());
        cache.parts.resize(slotCount);
        if (text_) cache.textParts.resize(slotCount);
        cache.valid.resize(slotCount, 0);
        for (size_t s = 0; s < slotCount; ++s) {
            if (cache.valid[s]) continue;
            cache.valid[s] = 1;
            const Value* v = dicts.ptrAt(int(s));
            TextPart* text = text_ ? &cache.textParts[s] : nullptr;
            // A slot that no longer holds a dictionary skips dictPart, so without this reset it
            // would keep the earlier text's units and length.
            if (text) *text = TextPart();
            cache.parts[s] = v && v->isDict() ? dictPart(v->toDict(), text, cache.folded) : DictPart();
        }
    }
    if (n == 0) return;
    const BuchRecord* records = list_.record(0);
    for (int i = 0; i < n; ++i) {
        BuchSortKey& k = keys[size_t(i)];
        k = BuchSortKey();
        recordPart(i, records[i], k);
    }
    if (!readsDict()) return;
    // The parts lie in the order of the dictionaries, which a sorted journal
    // reads at random: each is fetched some records ahead, so that the loads
    // overlap instead of each waiting for memory on its own.
    constexpr int ahead = 16;
    const size_t partCount = cache.parts.size();
    const DictPart* parts = cache.parts.data();
    const TextPart* textParts = text_ ? cache.textParts.data() : nullptr;
    for (int i = 0; i < n; ++i) {
        if (i + ahead < n) {
            const size_t next = size_t(uint32_t(records[i + ahead].dicIdx));
            if (next < partCount) {
                __builtin_prefetch(parts + next);
                if (textParts) __builtin_prefetch(textParts + next);
            }
        }
        // Through the unsigned cast a dicIdx of -1 becomes 4294967295 and fails the one range
        // check below.
        const size_t slot = size_t(uint32_t(records[i].dicIdx));
        if (slot >= partCount) continue;
        BuchSortKey& k = keys[size_t(i)];
        k.primary = parts[slot].primary;
        k.secondary = parts[slot].secondary;
        if (!textParts) continue;
        const TextPart& t = textParts[slot];
        k.more[0] = t.more[0];
        k.more[1] = t.more[1];
        k.textAt = t.textAt;
        k.textLen = t.textLen;
    }
}

int BuchSortKeys::compareTexts(const BuchSortKey& a, const char16_t* fa, const BuchSortKey& b, const char16_t* fb)
{
    // The first sixteen units agree: a shorter text is the start of the
    // longer one, two longer ones are told apart by the units behind.
    int c = 0;
    if (a.textLen > prefixUnits && b.textLen > prefixUnits) {
        const uint32_t n = std::min(a.textLen, b.textLen);
        for (uint32_t i = prefixUnits; i < n && c == 0; ++i)
            c = sign(fa[a.textAt + i], fb[b.textAt + i]);
    }
    // Length also parts texts that differ only by trailing zero units, which the padded prefixes
    // cannot tell apart.
    return c != 0 ? c : sign(a.textLen, b.textLen);
}
