#include "documents/numbering/FaktNumbers.h"

#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktRecord.h"

#include <algorithm>

namespace {
const std::vector<FaktNumbers::Candidate>& none()
{
    static const std::vector<FaktNumbers::Candidate> empty;
    return empty;
}
int yearOf(uint16_t day) { return day == 0 ? 0 : yearOfDayNumber(day); }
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

void FaktNumbers::listIn(ByNumber& by, int64_t nr, const Candidate& c) { by[nr].push_back(c); }

void FaktNumbers::unlistIn(ByNumber& by, int64_t nr, const Dict& d)
{
    auto it = by.find(nr);
    if (it == by.end()) return;
    auto& v = it->second;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Candidate& x) { return x.dict.sameAs(d); }), v.end());
    if (v.empty()) by.erase(it);
}

void FaktNumbers::add(const Entry& e)
{
    if (e.faktNr != 0) {
        listIn(byFaktNr_, e.faktNr, e.doc);
        allFakt_.add(e.faktNr);
        (e.faktYear == 0 ? undated_ : faktByYear_[e.faktYear]).add(e.faktNr);
    }
    if (e.rechNr != 0) {
        listIn(byRechNr_, e.rechNr, e.doc);
        allRech_.add(e.rechNr);
        for (int s = 0; s < int(RechSlot::Count); ++s)
            if (e.rechYear[s] != 0) rechByYear_[s][e.rechYear[s]].add(e.rechNr);
    }
}

void FaktNumbers::remove(const Entry& e)
{
    if (e.faktNr != 0) {
        unlistIn(byFaktNr_, e.faktNr, e.doc.dict);
        allFakt_.remove(e.faktNr);
        (e.faktYear == 0 ? undated_ : faktByYear_[e.faktYear]).remove(e.faktNr);
    }
    if (e.rechNr != 0) {
        unlistIn(byRechNr_, e.rechNr, e.doc.dict);
        allRech_.remove(e.rechNr);
        for (int s = 0; s < int(RechSlot::Count); ++s)
            if (e.rechYear[s] != 0) rechByYear_[s][e.rechYear[s]].remove(e.rechNr);
    }
}

void FaktNumbers::forget(const Dict& dict)
{
    auto it = entries_.find(dict.node());
    if (it == entries_.end()) return;
    remove(*it);
    entries_.erase(it);
}

void FaktNumbers::update(const Dict& dict, const FaktRecord& rec)
{
    Entry now;
    now.doc = {dict, int64_t(uint32_t(rec.f_link))};
    if (!rec.isDeleted()) {
        now.faktNr = rec.fFakt_nr;
        now.rechNr = rec.fRech_nr();
        const uint16_t earliest = earliestFaktDate(rec);
        now.faktYear = earliest == noFaktDate ? 0 : yearOf(earliest);
        now.rechYear[int(RechSlot::Rechnung)] = yearOf(rec.dateOld[FaktKind::rechnung]);
        now.rechYear[int(RechSlot::Gutschrift)] = yearOf(rec.dateOld[FaktKind::gutschrift]);
        now.rechYear[int(RechSlot::Kind12)] = yearOf(rec.dateOld[FaktKind::kind12]);
    }
    auto it = entries_.find(dict.node());
    if (it != entries_.end()) {
        const Entry& was = *it;
        if (was.doc.link == now.doc.link && was.faktNr == now.faktNr && was.rechNr == now.rechNr && was.faktYear == now.faktYear
            && std::equal(std::begin(was.rechYear), std::end(was.rechYear), std::begin(now.rechYear)))
            return;
        remove(was);
        entries_.erase(it);
    }
    if (now.faktNr == 0 && now.rechNr == 0) return;  // drafts and deleted documents are not listed
    add(now);
    entries_.insert(dict.node(), now);
}

const std::vector<FaktNumbers::Candidate>& FaktNumbers::withFaktNr(int64_t nr) const
{
    auto it = byFaktNr_.find(nr);
    return it == byFaktNr_.end() ? none() : it->second;
}

const std::vector<FaktNumbers::Candidate>& FaktNumbers::withRechNr(int64_t nr) const
{
    auto it = byRechNr_.find(nr);
    return it == byRechNr_.end() ? none() : it->second;
}

const NumbersInUse* FaktNumbers::faktNrs(int year) const
{
    auto it = faktByYear_.find(year);
    return it == faktByYear_.end() ? nullptr : &it->second;
}

const NumbersInUse* FaktNumbers::rechNrs(RechSlot slot, int year) const
{
    const auto& m = rechByYear_[int(slot)];
    auto it = m.find(year);
    return it == m.end() ? nullptr : &it->second;
}
