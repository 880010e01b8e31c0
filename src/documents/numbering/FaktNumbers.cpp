/*
 * Keeps the lookup lists and the sets of used numbers in step with the document records. For each
 * listed dictionary, entries_ holds what was last entered; update compares this with the record's
 * present state, takes the old entry out through remove and puts the new one in through add. The
 * two must therefore mirror each other, step for step. The lists by number and year find
 * documents, while the NumbersInUse sets serve the search for the next number.
 */
#include "documents/numbering/FaktNumbers.h"

#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktRecord.h"

#include <algorithm>

namespace {
// One lasting empty list, so that lookups without a hit can still return a reference.
const std::vector<FaktNumbers::Candidate>& none()
{
    static const std::vector<FaktNumbers::Candidate> empty;
    return empty;
}
// Day 0 means no date and becomes year 0, which the entries use for undated.
int yearOf(uint16_t day) { return day == 0 ? 0 : yearOfDayNumber(day); }
constexpr int rechnungSlot = int(FaktNumbers::RechSlot::Rechnung);
constexpr int gutschriftSlot = int(FaktNumbers::RechSlot::Gutschrift);
} // namespace

void FaktNumbers::clear()
{
    entries_.clear();
    byFaktNr_.clear();
    byRechNr_.clear();
    faktByYear_.clear();
    undated_.clear();
    allFakt_.clear();
    for (auto& m : rechByYear_) m.clear();
    allRech_.clear();
}

void FaktNumbers::reserve(int n)
{
    // A quarter more than asked for: 1000 documents get room for 1250. A negative count is taken
    // as 0.
    const qsizetype room = qsizetype(std::max(n, 0)) + std::max(n, 0) / 4;
    entries_.reserve(room);
    byFaktNr_.reserve(size_t(room));
    byRechNr_.reserve(size_t(room));
}

void FaktNumbers::listIn(ByNumber& by, int64_t k, const Candidate& c) { by[k].push_back(c); }

void FaktNumbers::unlistIn(ByNumber& by, int64_t k, const Dict& d)
{
    auto it = by.find(k);
    if (it == by.end()) return;
    auto& v = it->second;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Candidate& x) { return x.dict.sameAs(d); }), v.end());
    // Dropping the emptied list keeps numbers no longer in use from piling up as keys.
    if (v.empty()) by.erase(it);
}

void FaktNumbers::add(const Entry& e)
{
    if (e.faktNr != 0) {
        listIn(byFaktNr_, key(e.faktNr, e.faktYear), e.doc);
        allFakt_.add(e.faktNr);
        (e.faktYear == 0 ? undated_ : faktByYear_[e.faktYear]).add(e.faktNr);
    }
    if (e.rechNr != 0) {
        const int a = e.rechYear[rechnungSlot], b = e.rechYear[gutschriftSlot];
        // A document dated 2023 as invoice and 2024 as credit note is listed under both years;
        // with both dates in one year it is listed once, or withRechNr would return it twice. The
        // kind-12 year gets no listing here and counts only in the sets below.
        if (a != 0) listIn(byRechNr_, key(e.rechNr, a), e.doc);
        if (b != 0 && b != a) listIn(byRechNr_, key(e.rechNr, b), e.doc);
        // Outside the year checks, so an invoice number without any of the three dates is still
        // known here.
        allRech_.add(e.rechNr);
        for (int s = 0; s < int(RechSlot::Count); ++s)
            if (e.rechYear[s] != 0) rechByYear_[s][e.rechYear[s]].add(e.rechNr);
    }
}

// Needs the entry exactly as it was added; with the record's newer years or numbers the old
// listings would stay behind.
void FaktNumbers::remove(const Entry& e)
{
    if (e.faktNr != 0) {
        unlistIn(byFaktNr_, key(e.faktNr, e.faktYear), e.doc.dict);
        allFakt_.remove(e.faktNr);
        (e.faktYear == 0 ? undated_ : faktByYear_[e.faktYear]).remove(e.faktNr);
    }
    if (e.rechNr != 0) {
        const int a = e.rechYear[rechnungSlot], b = e.rechYear[gutschriftSlot];
        if (a != 0) unlistIn(byRechNr_, key(e.rechNr, a), e.doc.dict);
        if (b != 0 && b != a) unlistIn(byRechNr_, key(e.rechNr, b), e.doc.dict);
        allRech_.remove(e.rechNr);
        for (int s = 0; s < int(RechSlot::Count); ++s)
            if (e.rechYear[s] != 0) rechByYear_[s][e.rechYear[s]].remove(e.rechNr);
    }
}

void FaktNumbers::forget(const Dict& dict)
{
    auto it = entries_.find(dict.node());
    if (it == entries_.end()) return;
    // Comes before the erase, since it still reads the entry.
    remove(*it);
    entries_.erase(it);
}

bool FaktNumbers::sameEntry(const Entry& a, const Entry& b)
{
    // The index is compared too, so a document that merely moved is listed anew with its present
    // place.
    return a.doc.link == b.doc.link && a.doc.index == b.doc.index && a.faktNr == b.faktNr && a.rechNr == b.rechNr
        && a.faktYear == b.faktYear && std::equal(std::begin(a.rechYear), std::end(a.rechYear), std::begin(b.rechYear));
}

void FaktNumbers::update(const Dict& dict, const FaktRecord& rec, int index)
{
    Entry now;
    // Going through uint32_t keeps a link with the top bit set positive: -1 becomes 4294967295.
    now.doc = {dict, int64_t(uint32_t(rec.f_link)), index};
    // For a deleted record both numbers stay 0, so its old entry is taken out below and no new one
    // is made.
    if (!rec.isDeleted()) {
        now.faktNr = rec.fFakt_nr;
        now.rechNr = rec.fRech_nr();
        const uint16_t earliest = earliestFaktDate(rec);
        // The marker must be caught here, because yearOf knows only 0 as undated.
        now.faktYear = earliest == noFaktDate ? 0 : yearOf(earliest);
        now.rechYear[rechnungSlot] = yearOf(rec.dateOld[FaktKind::rechnung]);
        now.rechYear[gutschriftSlot] = yearOf(rec.dateOld[FaktKind::gutschrift]);
        now.rechYear[int(RechSlot::Kind12)] = yearOf(rec.dateOld[FaktKind::kind12]);
    }
    auto it = entries_.find(dict.node());
    if (it != entries_.end()) {
        if (sameEntry(*it, now)) return;
        remove(*it);
        entries_.erase(it);
    }
    if (now.faktNr == 0 && now.rechNr == 0) return;  // drafts and deleted documents are not listed
    add(now);
    entries_.insert(dict.node(), now);
}

const std::vector<FaktNumbers::Candidate>& FaktNumbers::withFaktNr(int64_t nr, int year) const
{
    // The list returned belongs to the index, so the reference must not be kept across an update,
    // forget or clear.
    auto it = byFaktNr_.find(key(nr, year));
    return it == byFaktNr_.end() ? none() : it->second;
}

std::vector<FaktNumbers::Candidate> FaktNumbers::withFaktNrAnyYear(int64_t nr) const
{
    // Undated documents come first, then each year known. Year 0 never occurs in faktByYear_, so
    // no document is taken twice.
    std::vector<Candidate> all = withFaktNr(nr, 0);
    for (const auto& [year, numbers] : faktByYear_) {
        const std::vector<Candidate>& of = withFaktNr(nr, year);
        all.insert(all.end(), of.begin(), of.end());
    }
    return all;
}

const std::vector<FaktNumbers::Candidate>& FaktNumbers::withRechNr(int64_t nr, int year) const
{
    auto it = byRechNr_.find(key(nr, year));
    return it == byRechNr_.end() ? none() : it->second;
}

const NumbersInUse* FaktNumbers::faktNrs(int year) const
{
    // The set of a year stays when its last number is removed, so callers can meet an empty set as
    // well as nullptr.
    auto it = faktByYear_.find(year);
    return it == faktByYear_.end() ? nullptr : &it->second;
}

const NumbersInUse* FaktNumbers::rechNrs(RechSlot slot, int year) const
{
    const auto& m = rechByYear_[int(slot)];
    auto it = m.find(year);
    return it == m.end() ? nullptr : &it->second;
}
