/*
 * Keeps an index of customer numbers in step with the person records. Each listed record has one
 * entry under its identity, and its number appears both as folded text and as an integer value. An
 * update compares the record with its entry and, if the number differs, takes the old one out
 * before adding the new.
 */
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
    values_.clear();
}

int64_t PersonNumbers::integerValue(const QString& nr)
{
    // Reading stops at the first character that is no digit: " 12a" gives 12, "-5" gives -5 and
    // "A7" gives 0.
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
        // Tested before multiplying, so v * 10 plus a digit cannot overflow.
        if (v > (INT64_MAX - 9) / 10) return negative ? INT64_MIN : INT64_MAX;  // saturates like the platform
        v = v * 10 + (c - u'0');
    }
    return negative ? -v : v;
}

void PersonNumbers::addText(const QString& folded, const Dict& person) { byText_[folded].push_back(person); }

void PersonNumbers::removeText(const QString& folded, const Dict& person)
{
    auto it = byText_.find(folded);
    if (it == byText_.end()) return;
    auto& v = it.value();
    // Compares by record identity, so another person with the same number stays listed.
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Dict& d) { return d.sameAs(person); }), v.end());
    if (v.empty()) byText_.erase(it);
}

void PersonNumbers::forget(const Dict& person)
{
    auto it = entries_.find(person.node());
    if (it == entries_.end()) return;
    // Works from the values stored in the entry, because the record itself may already carry a new
    // number.
    values_.remove(it->value);
    removeText(it->folded, person);
    entries_.erase(it);
}

void PersonNumbers::update(const Dict& person)
{
    const bool live = !dicBool(person, KEY("Deleted"));
    // A deleted person counts as having no number, so marking a listed one deleted removes its
    // entry below.
    const QString nr = live ? dicString(person, nrKey()) : QString();
    auto it = entries_.find(person.node());
    if (it != entries_.end()) {
        if (it->raw == nr) return;
        forget(person);
    }
    if (nr.isEmpty()) return;  // deleted persons and those without number are not listed
    Entry now{person, nr, nr.toCaseFolded(), integerValue(nr)};
    values_.add(now.value);
    addText(now.folded, person);
    entries_.insert(person.node(), now);
}

int64_t PersonNumbers::firstFreeFrom(int64_t from) const { return values_.firstFreeFrom(from); }

int64_t PersonNumbers::highest() const { return values_.highest(); }

std::vector<Dict> PersonNumbers::withNumber(const QString& nr) const
{
    auto it = byText_.find(nr.toCaseFolded());
    return it == byText_.end() ? std::vector<Dict>() : it.value();
}
