#include "contacts/list/PersonDisplay.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/list/PersonVisibility.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/list/GroupFilter.h"
#include "framework/list/ListState.h"

#include <optional>

namespace {
// The group filter (10): the status and firm settings, then the groups of the filter dictionary.
struct GroupFilterPass {
    int64_t status;  // 0 any, else RechStatus + 3
    int64_t firm;    // 0 all, 1 firms, 2 no firms
    GroupFilter groups;
};
} // namespace

void PersonDisplay::run(ListState& state, const Persons& pers, const Input& in)
{
    const PersonStore& store = pers.store();
    state.beginDisplay();  // finds changes made behind the store's back first
    const QStringList words = state.searchWords().words();
    const WordMatcher matcher(words);
    // Typing on narrows: the persons shown before are the only candidates.
    // Filters that read the time or other lists test everybody each time.
    const bool outside = in.filter == PersonFilter::suppliers || in.filter == PersonFilter::customers
        || in.filter == PersonFilter::reminders || (in.filter == PersonFilter::deleted && in.option);
    // The settings of who is shown may have changed since (they are read anew each pass).
    const PersonVisibilityRules rules;
    const bool sameRules = rules.onlyOwn == rulesOnlyOwn_ && rules.employee == rulesEmployee_
        && rules.showInactive == rulesShowInactive_;
    const bool narrowing = valid_ && !outside && sameRules && filter_ == in.filter && generation_ == store.generation()
        && WordMatcher::narrows(words_, words);
    std::vector<int> candidates;
    if (narrowing) candidates.swap(shown_);

    const Date now = dateOfDateTime(programClock().now());
    const Key remind = KEY("RemindTime");
    std::optional<GroupFilterPass> groupPass;
    std::optional<GroupFilter> singleGroup;
    Dict oneGroup;
    const int groupPos = state.groupPositionOfFilter(in.filter);
    auto condition = [](const Dict& r, const Dict& g) { return checkPersonCondition(r, g); };
    if (in.filter == PersonFilter::groupFilter) {
        groupPass.emplace(GroupFilterPass{prefLong(KEY("PersGroupFiltStat"), 0), prefLong(KEY("PersGroupFiltFirma"), 0),
                                          GroupFilter(pers.personenDic(), state.groupArray(), condition)});
    } else if (in.filter >= PersonFilter::firstGroup && groupPos >= 0) {
        oneGroup = state.groupArray().at(groupPos).toDict();
        // A combination shows like the group filter with its own sets (copied in by the list).
        if (dicBool(oneGroup, KEY("Combination")))
            groupPass.emplace(GroupFilterPass{prefLong(KEY("PersGroupFiltStat"), 0),
                                              prefLong(KEY("PersGroupFiltFirma"), 0),
                                              GroupFilter(pers.personenDic(), state.groupArray(), condition)});
    }
    const int64_t oneGroupLink = dicLong(oneGroup, KEY("Link"));
    const bool oneIsCondition = oneGroup.contains(KEY("GroupCondition"));

    const Key linkKey = KEY("Link"), groupsKey = KEY("GroupIdxSet");
    // Cheap tests first: the deletion and the search text are kept beside the
    // records, so most persons are decided without reading them.
    // Latin-1 words are looked for in the texts packed in one block, which reads memory in order.
    const PackedSearchTexts* packed = !matcher.isEmpty() && matcher.latin1() ? &store.packedSearchTexts() : nullptr;
    auto search = [&](int i) {
        if (matcher.isEmpty()) return true;
        if (packed && packed->packed(i)) return matcher.matches(packed->data(i), packed->length(i));
        return matcher.matches(store.preparedSearchText(i));
    };
    auto ownPerson = [&](int i) { return !rules.onlyOwn || store.mitarbeiterAt(i) == rules.employee; };
    auto active = [&](int i) { return rules.showInactive || !store.isInactive(i); };
    auto passes = [&](int i) -> bool {
        switch (in.filter) {
        case PersonFilter::all:
            return !store.isDeleted(i) && ownPerson(i) && active(i) && search(i);
        case PersonFilter::nothing:
            return false;
        case PersonFilter::deleted:
            if (in.option) {
                if (!ownPerson(i)) return false;
                const Dict p = store.dict(i);
                return p.contains(KEY("IcalId")) && !p.contains(remind);
            }
            return store.isDeleted(i) && ownPerson(i) && search(i);
        default:
            break;
        }
        if (in.filter != PersonFilter::unsynced && in.filter != PersonFilter::consent && store.isDeleted(i)) return false;
        if (!ownPerson(i) || !search(i)) return false;
        const Dict p = store.dict(i);
        switch (in.filter) {
        case PersonFilter::suppliers:
        case PersonFilter::customers:
            if (!in.linkedPersons.contains(dicLong(p, linkKey))) return false;
            if (in.filter == PersonFilter::suppliers) {
                const Value* g = p.find(groupsKey);
                if (!g || !g->isIndexSet() || !g->toIndexSet().contains(2)) return false;
            }
            return true;
        case PersonFilter::reminders: {
            const Value* r = p.find(remind);
            return r && r->isDate() && r->toDate() < now;
        }
        case PersonFilter::changed:
            return dicBool(p, KEY("Changed"));
        case PersonFilter::unsynced:
            return p.contains(KEY("ChangeSet")) || p.contains(KEY("SyncArray"));
        case PersonFilter::marked:
            return store.isMarked(i);
        case PersonFilter::consent:
            return dicBool(p, KEY("DateinutzJa"));
        default:
            break;
        }
        if (!active(i)) return false;
        if (groupPass) {
            if (groupPass->status != 0 && dicLong(p, KEY("RechStatus")) != groupPass->status - 3) return false;
            if (groupPass->firm != 0 && (groupPass->firm == 1) != (persAdrLong(p, 0, KEY("IsFirma")) != 0)) return false;
            return groupPass->groups.passes(p);
        }
        if (groupPos < 0) return false;
        if (oneIsCondition) return checkPersonCondition(p, oneGroup);
        const Value* g = p.find(groupsKey);
        return g && g->isIndexSet() && oneGroupLink >= 0 && g->toIndexSet().contains(uint64_t(oneGroupLink));
    };

    // Typing on, the persons shown before passed every test but the search:
    // the store's generation, which each change of a record or of its flags
    // moves, and the rules are the ones they were tested at.
    const bool searchOnly = narrowing
        && (in.filter == PersonFilter::all || (in.filter == PersonFilter::deleted && !in.option));
    shown_.clear();
    if (searchOnly) {
        for (int i : candidates)
            if (store.contains(i) && search(i)) shown_.push_back(i);
    } else if (narrowing) {
        for (int i : candidates)
            if (store.contains(i) && passes(i)) shown_.push_back(i);
    } else {
        const int n = store.count();
        for (int i = 0; i < n; ++i)
            if (passes(i)) shown_.push_back(i);
    }
    for (int i : shown_) state.appendToDisplay(i);
    state.endDisplay();
    valid_ = true;
    filter_ = in.filter;
    generation_ = store.generation();
    words_ = words;
    rulesOnlyOwn_ = rules.onlyOwn;
    rulesEmployee_ = rules.employee;
    rulesShowInactive_ = rules.showInactive;
}
