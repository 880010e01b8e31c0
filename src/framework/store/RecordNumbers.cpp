#include "framework/store/RecordNumbers.h"

#include "core/access/RecordAccess.h"

#include <algorithm>
#include <climits>

RecordNumbers::RecordNumbers(Key numberKey) : key_(numberKey) {}

void RecordNumbers::clear()
{
    entries_.clear();
    byText_.clear();
    values_.clear();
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
    values_.remove(it->value);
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
    values_.add(e.value);
    byText_[e.folded].push_back(record);
    entries_.insert(record.node(), e);
}

int64_t RecordNumbers::firstFreeFrom(int64_t from) const { return values_.firstFreeFrom(from); }

int64_t RecordNumbers::highest() const { return values_.highest(); }

const std::vector<Dict>& RecordNumbers::withNumber(const QString& nr) const
{
    static const std::vector<Dict> none;
    auto it = byText_.constFind(nr.toCaseFolded());
    return it == byText_.constEnd() ? none : it.value();
}
