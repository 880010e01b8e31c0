#include "contacts/store/PersonNumbers.h"

#include "core/access/RecordAccess.h"

#include <algorithm>

namespace {
Key nrKey() { return KEY("Nr"); }
}

void PersonNumbers::clear()
{
    entries_.clear();
    byText_.clear();
    valueCounts_.clear();
    runs_.clear();
}

int64_t PersonNumbers::integerValue(const QString& nr)
{
    qsizetype i = 0;
    const qsizetype n = nr.size();
    while (i < n && nr[i].isSpace()) ++i;
    bool negative = false;
    if (i < n && (nr[i] == QLatin1Char('-') || nr[i] == QLatin1Char('+'))) {
        negative = nr[i] == QLatin1Char('-');
        ++i;
    }
    int64_t v = 0;
    for (; i < n; ++i) {
        const char16_t c = nr[i].unicode();
        if (c < u'0' || c > u'9') break;
        if (v > (INT64_MAX - 9) / 10) return negative ? INT64_MIN : INT64_MAX;  // saturates like the platform
        v = v * 10 + (c - u'0');
    }
    return negative ? -v : v;
}

void PersonNumbers::addValue(int64_t v)
{
    if (valueCounts_[v]++ > 0) return;
    // Join the runs that end just before and start just after v.
    int64_t first = v, last = v;
    auto next = runs_.find(v + 1);
    if (v < INT64_MAX && next != runs_.end()) {
        last = next->second;
        runs_.erase(next);
    }
    auto it = runs_.lower_bound(v);
    if (it != runs_.begin()) {
        auto prev = std::prev(it);
        if (v > INT64_MIN && prev->second == v - 1) {
            first = prev->first;
            runs_.erase(prev);
        }
    }
    runs_[first] = last;
}

void PersonNumbers::removeValue(int64_t v)
{
    auto c = valueCounts_.find(v);
    if (c == valueCounts_.end()) return;
    if (--c->second > 0) return;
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

void PersonNumbers::addText(const QString& folded, const Dict& person) { byText_[folded].push_back(person); }

void PersonNumbers::removeText(const QString& folded, const Dict& person)
{
    auto it = byText_.find(folded);
    if (it == byText_.end()) return;
    auto& v = it.value();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Dict& d) { return d.sameAs(person); }), v.end());
    if (v.empty()) byText_.erase(it);
}

void PersonNumbers::forget(const Dict& person)
{
    auto it = entries_.find(person.node());
    if (it == entries_.end()) return;
    removeValue(it->value);
    removeText(it->folded, person);
    entries_.erase(it);
}

void PersonNumbers::update(const Dict& person)
{
    const bool live = !dicBool(person, KEY("Deleted"));
    const QString nr = live ? dicString(person, nrKey()) : QString();
    auto it = entries_.find(person.node());
    if (it != entries_.end()) {
        if (it->raw == nr) return;
        forget(person);
    }
    if (nr.isEmpty()) return;  // deleted persons and those without number are not listed
    Entry now{person, nr, nr.toCaseFolded(), integerValue(nr)};
    addValue(now.value);
    addText(now.folded, person);
    entries_.insert(person.node(), now);
}

int64_t PersonNumbers::firstFreeFrom(int64_t from) const
{
    auto it = runs_.upper_bound(from);
    if (it == runs_.begin()) return from;
    --it;
    if (from > it->second) return from;
    return it->second == INT64_MAX ? INT64_MAX : it->second + 1;
}

int64_t PersonNumbers::highest() const { return runs_.empty() ? 0 : runs_.rbegin()->second; }

std::vector<Dict> PersonNumbers::withNumber(const QString& nr) const
{
    auto it = byText_.find(nr.toCaseFolded());
    return it == byText_.end() ? std::vector<Dict>() : it.value();
}
