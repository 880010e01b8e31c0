#include "bookkeeping/journal/BuchSortKeys.h"

#include "bookkeeping/journal/BuchStore.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
int sign(int64_t a, int64_t b) { return (a > b) - (a < b); }

// The first four UTF-16 units, in an order that agrees with comparing the whole texts.
int64_t textPrefix(const QString& folded)
{
    uint64_t p = 0;
    for (int i = 0; i < 4; ++i) p = (p << 16) | (i < folded.size() ? folded.at(i).unicode() : 0);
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
    return bits < 0 ? int64_t(uint64_t(bits) ^ uint64_t(std::numeric_limits<int64_t>::max())) : bits;
}

BuchSortKeys::BuchSortKeys(const BuchStore& list, int sortCode)
    : list_(list), code_(sortCode & 127), text_(code_ == 3 || code_ == 15)
{
}

BuchSortKey BuchSortKeys::key(int index, QString* text) const
{
    BuchSortKey k;
    const BuchRecord* r = list_.record(index);
    if (!r) return k;
    k.index = index;
    k.date = r->date;
    k.number = r->buch_nr;
    k.link = uint32_t(r->b_link);
    auto dict = [&] { return list_.dict(index); };
    switch (code_) {
    case 0: k.primary = r->date; break;
    case 1: {
        const Dict d = dict();
        k.primary = momentOf(d, KEY("ChangeTime"));
        k.secondary = (d.contains(KEY("ChangeSet")) ? 2 : 0) + (d.contains(KEY("SyncArray")) ? 1 : 0);
        break;
    }
    case 2: k.primary = uint32_t(r->b_link); break;
    case 3:
    case 15: {
        const QString folded = dicString(dict(), code_ == 3 ? KEY("Name") : KEY("Remark")).toCaseFolded();
        k.primary = textPrefix(folded);
        if (text) *text = folded;
        break;
    }
    case 4: k.primary = list_.buchBetrag(*r); break;
    case 5: k.primary = list_.findGeldKonto(index); break;
    case 6:
        k.primary = r->b_bit & buchHaushalt ? 1 : 0;
        k.secondary = r->b_bit & buchNoGeldKto ? 1 : 0;
        break;
    case 7: k.primary = list_.findGegenKonto(index); break;
    case 8: k.primary = r->umst; break;
    case 9: k.primary = r->buch_nr; break;
    case 10: k.primary = r->interval; break;
    case 11: k.primary = r->saldo; break;
    case 12: k.primary = momentOf(dict(), KEY("RemindTime")); break;
    case 13: k.primary = dicLong(dict(), KEY("RegelLastBuchDate")); break;
    case 14: k.primary = momentOf(dict(), KEY("CreateTime")); break;
    case 16: k.primary = steps(dict(), KEY("Anteile"), 1e7); break;
    case 17: k.primary = steps(dict(), KEY("Kurs"), 1e4); break;
    default: break;
    }
    return k;
}

void BuchSortKeys::all(std::vector<BuchSortKey>& keys, std::vector<QString>& texts) const
{
    const int n = list_.count();
    keys.resize(static_cast<size_t>(n));
    texts.assign(text_ ? size_t(n) : 0, QString());
    for (int i = 0; i < n; ++i) keys[size_t(i)] = key(i, text_ ? &texts[size_t(i)] : nullptr);
}

int BuchSortKeys::compare(const BuchSortKey& a, const QString* ta, const BuchSortKey& b, const QString* tb)
{
    int c = sign(a.primary, b.primary);
    if (c == 0) c = sign(a.secondary, b.secondary);
    if (c == 0 && ta && tb) {
        const int t = QStringView(*ta).compare(QStringView(*tb));
        c = (t > 0) - (t < 0);
    }
    if (c == 0) c = sign(a.date, b.date);
    if (c == 0) c = sign(a.number, b.number);
    if (c == 0) c = sign(a.link, b.link);
    return c;
}
