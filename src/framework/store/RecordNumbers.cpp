#include "framework/store/RecordNumbers.h"

#include "core/access/RecordAccess.h"

#include <algorithm>
#include <climits>

RecordNumbers::RecordNumbers(Key numberKey) : key_(numberKey) {}

void RecordNumbers::clear()
{
    entries_.clear();
    byText_.clear();
    valueCounts_.clear();
    runs_.clear();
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
        if (v > (INT64_MAX - digit) / 10) return negative ? -INT64_MAX : INT64_MAX;
        v = v * 10 + digit;
    }
    return negative ? -v : v;
}

void RecordNumbers::addValue(int64_t v)
{
    if (valueCounts_[v]++ > 0) return;
    // v joins the run ending just before it and the one starting just after it.
    int64_t first = v, last = v;
    if (v < INT64_MAX) {
        if (auto next = runs_.find(v + 1); next != runs_.end()) {
            last = next->second;
            runs_.erase(next);
        }
    }
    if (auto it = runs_.lower_bound(v); it != runs_.begin()) {
        auto prev = std::prev(it);
        if (v > INT64_MIN && prev->second == v - 1) {
            first = prev->first;
            runs_.erase(prev);
        }
    }
    runs_[first] = last;
}

void RecordNumbers::removeValue(int64_t v)
{
    auto c = valueCounts_.find(v);
    if (c == valueCounts_.end() || --c->second > 0) return;
    valueCounts_.erase(c);
    auto it = runs_.upper_bound(v);
    if (it == runs_.begin()) return;
    --it;
    const int64_t first = it->first, last = it->second;
    if (v < first || v > last) return;
    runs_.erase(it);
    if (first < v) runs_[first] = v - 1;
    if (v < last) runs_[v + 1] = last;
}

void RecordNumbers::removeText(const QString& folded, const Dict& record)
{
    auto it = byText_.find(folded);
    if (it == byText_.end()) return;
    auto& v = it.value();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Dict& d) { return d.sameAs(record); }), v.end());
    if (v.empty()) byText_.erase(it);
}

void RecordNumbers::forget(const Dict& record)
{
    auto it = entries_.find(record.node());
    if (it == entries_.end()) return;
    removeValue(it->value);
    removeText(it->folded, record);
    entries_.erase(it);
}

void RecordNumbers::update(const Dict& record)
{
    const QString nr = dicBool(record, KEY("Deleted")) ? QString() : dicString(record, key_);
    if (auto it = entries_.find(record.node()); it != entries_.end()) {
        if (it->raw == nr) return;
        forget(record);
    }
    if (nr.isEmpty()) return;
    Entry e{nr, nr.toCaseFolded(), integerValue(nr)};
    addValue(e.value);
    byText_[e.folded].push_back(record);
    entries_.insert(record.node(), e);
}

int64_t RecordNumbers::firstFreeFrom(int64_t from) const
{
    auto it = runs_.upper_bound(from);
    if (it == runs_.begin()) return from;
    --it;
    if (from > it->second) return from;
    return it->second == INT64_MAX ? INT64_MAX : it->second + 1;
}

int64_t RecordNumbers::highest() const { return runs_.empty() ? 0 : runs_.rbegin()->second; }

const std::vector<Dict>& RecordNumbers::withNumber(const QString& nr) const
{
    static const std::vector<Dict> none;
    auto it = byText_.constFind(nr.toCaseFolded());
    return it == byText_.constEnd() ? none : it.value();
}
