/*
 * Keeps a list's side data, Link index and Link counter in step with records that other code may
 * append, move or replace. Lookups go through catchUp(), ensureAt() or an identity check, which
 * compare what is stored with the records and take in the new ones or rebuild. Changes run the
 * other way: the record is altered first, then the side data and index, then the change flag, and
 * the observers are told last. The side data must have one entry per record in record order, since
 * both are addressed by the same index.
 */
#include "framework/store/RecordStore.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/store/LinkCounter.h"
#include "framework/store/StampTime.h"
#include "framework/store/StoreDiagnostics.h"
#include "framework/store/WorkingKeys.h"

#include <algorithm>
#include <functional>

namespace {
Key linkKey() { return KEY("Link"); }
// Where a root dictionary keeps the counters of its lists, by module name.
Key countersKey() { return KEY("LinkCounters"); }

Value now() { return stampNow(); }
bool protocolOn() { return g.protocol || g.debug; }
} // namespace

// The flag name is copied from the member, as the parameter has been moved from by then; this
// relies on moduleName_ being declared before changeFlag_.
RecordStore::RecordStore(QString moduleName) : moduleName_(std::move(moduleName)), changeFlag_(moduleName_) {}

RecordStore::~RecordStore() = default;

// ---- What the store knows of its records

bool RecordStore::sameRecord(int index, const Value& identity) const { return identityAt(index).sameAs(identity); }

Link RecordStore::readLink(int index) const { return dicLong(dict(index), linkKey()); }

bool RecordStore::readDeleted(int index) const { return dicBool(dict(index), KEY("Deleted")); }

// Reserves only when less than an eighth is free: 1000 records with capacity below 1125 get room
// for 1250. Below 8 records n / 8 is 0, so nothing is reserved.
void RecordStore::leaveRoom(Array& records)
{
    const int n = records.size();
    if (records.items().capacity() < size_t(n) + size_t(n / 8)) records.reserve(n + n / 4);
}

// Side data come first, because the index is built from their Links. The const_cast is needed
// because lookups are const, yet a higher counter found in the records must reach highWater_ and
// the root dictionary.
void RecordStore::rebuild() const
{
    const int n = count();
    side_.clear();
    // Room to grow: new records after a load neither move the side arrays nor rehash the index.
    const int64_t high = readSide(side_, n, n + n / 4);
    built_ = true;
    rebuildIndexFromSide();
    const_cast<RecordStore*>(this)->raiseHighWater(high);
}

int64_t RecordStore::readSide(StoreSideData& side, int n, int room) const
{
    side.reserve(room);
    int64_t high = 0;
    for (int i = 0; i < n; ++i) {
        const Link l = readLink(i);
        high = std::max(high, linkCounter(l));
        side.append(identityAt(i), l, readDeleted(i));
    }
    return high;
}

void RecordStore::rebuildIndexFromSide() const
{
    const std::vector<int> twice = index_.build(side_.links(), side_.size(), side_.size() + side_.size() / 4);
    duplicates_ = int(twice.size());
    Link lastDuplicate = 0;
    for (int i : twice) {
        lastDuplicate = side_.link(i);
        reportDuplicate(i);
    }
    // Speaks only when the number has grown: after 2 were reported, a rebuild that finds 2 stays
    // silent and one that finds 3 shows the box. A smaller number lowers the mark, so a later rise
    // is reported again.
    if (duplicates_ > duplicatesReported_)
        errBox(fmt(loc(QStringLiteral("%ld doppelte Links (0x%lX) in %@-Daten||Bitte Quenholt Software anrufen")),
                   duplicates_, lastDuplicate, moduleName_));
    duplicatesReported_ = duplicates_;
}

// Expects the index to hold the earlier record under this Link already, since that is how the
// partner is found.
void RecordStore::reportDuplicate(int later) const
{
    if (!g.master) return;
    const Link link = side_.link(later);
    redLine(fmt(QStringLiteral("Doppelte Links (0x%lX) in %@-Daten"), link, moduleName_));
    // Shown in the list's "Debug" column; a working key, never saved at quit nor taken from a peer.
    dict(later).set(KEY("Debug"), Value(QStringLiteral("Link double 1")));
    const int earlier = index_.find(link);
    if (earlier >= 0 && earlier != later) dict(earlier).set(KEY("Debug"), Value(QStringLiteral("Link double 2")));
}

// Compares only the counts: with 100 known and 103 present, records 100 to 102 are read and
// appended, while fewer records than known cause a rebuild. Records swapped at an equal count pass
// unnoticed here; ensureAt() and indexOfLink() find those by identity.
void RecordStore::catchUp() const
{
    const int n = count();
    if (built_ && side_.size() == n) return;
    if (built_ && side_.size() < n) {
        // Records appended behind the store's back: take them in.
        for (int i = side_.size(); i < n; ++i) {
            const Link l = readLink(i);
            side_.append(identityAt(i), l, readDeleted(i));
            // Records without a Link stay out of the index. A refused insert means an earlier
            // record has the Link, and lookups keep finding that one.
            if (l != 0 && !index_.insert(l, i)) {
                ++duplicates_;
                reportDuplicate(i);
            }
            const_cast<RecordStore*>(this)->raiseHighWater(linkCounter(l));
        }
        return;
    }
    rebuild();
}

void RecordStore::ensureAt(int index) const
{
    catchUp();
    // One record in the wrong place means others may have moved too, so everything is rebuilt and
    // not just this entry.
    if (index >= 0 && index < side_.size() && !sameRecord(index, side_.identity(index))) rebuild();
}

bool RecordStore::verify()
{
    bool current = built_ && side_.size() == count();
    for (int i = 0; current && i < side_.size(); ++i) current = sameRecord(i, side_.identity(i));
    if (!current) reset();
    return current;
}

// The results are positions within `indices`, not record indices: for {7, 2, 9} with records 2 and
// 9 marked it answers {1, 2}.
std::vector<int> RecordStore::markedPlaces(const std::vector<int>& indices) const
{
    std::vector<int> places;
    for (size_t p = 0; p < indices.size(); ++p)
        if (isMarked(indices[p])) places.push_back(int(p));
    return places;
}

Link RecordStore::linkAt(int index) const
{
    if (!contains(index)) return 0;
    ensureAt(index);
    return side_.link(index);
}

int RecordStore::deletedCount() const
{
    // Counted again only after the generation has moved. The cached generation starts at the
    // highest possible value, so the first call counts.
    if (deletedGeneration_ != generation_) {
        int n = 0;
        const int c = count();
        for (int i = 0; i < c; ++i) n += isDeleted(i) ? 1 : 0;
        deletedCount_ = n;
        deletedGeneration_ = generation_;
    }
    return deletedCount_;
}

// ---- Link index

int RecordStore::indexOfLink(Link link) const
{
    if (link == 0) return -1;
    catchUp();
    int i = index_.find(link);
    if (i >= 0 && (i >= count() || !sameRecord(i, side_.identity(i)))) {
        // Another record stands there: the records moved without the store knowing.
        logError(fmt(QStringLiteral("%@-Link stimmt nicht! Link=%lX"), moduleName_, link));
        rebuild();
        i = index_.find(link);
    }
    return i;
}

Value RecordStore::dic4sortLink(Link link, int* index) const
{
    const int i = indexOfLink(link);
    if (index) *index = i;
    return i >= 0 ? Value(dict(i)) : Value();
}

// ---- Links and new records

void RecordStore::raiseHighWater(int64_t counter)
{
    if (counter <= highWater_) return;
    // Capped at the mask so that the stored counter stays within what a Link can hold.
    highWater_ = std::min(counter, linkCounterMask);
    if (hasRoot_) {
        Dict counters = dicDict(root_, countersKey());
        counters.set(Key(moduleName_), Value::int64(highWater_));
    }
}

void RecordStore::setRoot(const Dict& root)
{
    root_ = root;
    hasRoot_ = true;
    int64_t stored = 0;
    if (const Value* c = root_.find(countersKey()); c && c->isDict())
        stored = dicLong(c->toDict(), Key(moduleName_));
    const int64_t known = highWater_;
    // Set to 0 so that raiseHighWater() does not return early and writes the larger value into the
    // new root: stored 40 and known 55 give 55.
    highWater_ = 0;
    raiseHighWater(std::max(stored, known));
}

Link RecordStore::nextLink()
{
    // Records appended unnoticed must raise the counter first, or one of their Links could be
    // given out again.
    catchUp();
    const Link link = counterWarning_ ? linkAfterCounter(highWater_, moduleName_, *counterWarning_)
                                      : linkAfterCounter(highWater_, moduleName_);
    if (link != 0) raiseHighWater(linkCounter(link));
    if (g.debug) logMessage(fmt(QStringLiteral("calcNextListLink %@ %ld = %lld ms"), moduleName_, count(), 0));
    return link;
}

Value RecordStore::addListEntry(const Dict* templ, bool reset, int* index)
{
    return enterRecord(templ ? templ->deepCopy() : Dict(), reset, index);
}

Value RecordStore::adoptListEntry(Dict record, bool reset, int* index)
{
    return enterRecord(std::move(record), reset, index);
}

Value RecordStore::enterRecord(Dict record, bool reset, int* index)
{
    if (index) *index = -1;
    syncServices().clearSyncKeys(record);
    // The side data must match the records before the append; otherwise the entry added below
    // would not land at the new record's index.
    catchUp();
    Link link = 0;
    // Taken once, so that "CreateTime", "ChangeTime" and the sync queue carry the same moment.
    const Value time = reset ? now() : Value();
    if (reset) {
        link = nextLink();
        if (link == 0) return Value();
        // Stripped before the Link and the stamps are written, so that the new values cannot be
        // lost to it.
        stripNewRecordCopy(record);
        dicSetLong(record, linkKey(), link);
        record.set(KEY("CreateTime"), time);
        if (setDeleteFlag_) {
            record.set(KEY("ChangeTime"), time);
            dicSetBool(record, KEY("Changed"), true);
        }
    } else {
        link = dicLong(record, linkKey());
    }
    const int at = appendRecord(record);
    // Without room nothing enters the list, but a Link drawn above stays used up.
    if (at < 0) return Value();
    if (reset) writeLink(at, link);
    side_.append(identityAt(at), link, readDeleted(at));
    if (link != 0 && !index_.insert(link, at)) {
        ++duplicates_;
        reportDuplicate(at);
    }
    raiseHighWater(linkCounter(link));
    setListChanged(true);
    if (reset && setDeleteFlag_) {
        if (protocolOn()) logMessage(fmt(QStringLiteral("ClBase: Neuer %@ Datensatz"), moduleName_));
        syncServices().markChanged(record, 0, time);
    }
    notify(StoreObserver::Change::Appended, at);
    if (index) *index = at;
    return Value(record);
}

void RecordStore::setChanged(int index, const Value& time)
{
    if (!contains(index)) return;
    ensureAt(index);
    Dict record = dict(index);
    if (setDeleteFlag_) {
        const Value changed = time.isNull() ? now() : time;
        dicSetBool(record, KEY("Changed"), true);
        record.set(KEY("ChangeTime"), changed);
        syncServices().markChanged(record, 0, changed);
    }
    setListChanged(true);
    // The old search text is only dropped; preparedSearchText() makes the new one when it is next
    // asked for.
    side_.dropText(index);
    side_.setDeleted(index, readDeleted(index));
    if (protocolOn())
        logMessage(fmt(QStringLiteral("%@-Record 0x%lX changed"), moduleName_, dicLong(record, linkKey())));
    notify(StoreObserver::Change::Record, index);
}

void RecordStore::setChanged(const Dict& record, const Value& time)
{
    const Value identity(record);
    int i = indexOfLink(dicLong(record, linkKey()));
    // A copy can carry the same Link as the stored record, so the Link alone does not prove that
    // this dictionary is the one in the list.
    if (i < 0 || !sameRecord(i, identity)) {
        // A record without Link (or a copy): find it by identity.
        i = -1;
        for (int k = 0; k < side_.size(); ++k)
            if (side_.identity(k).sameAs(identity)) {
                i = k;
                break;
            }
    }
    if (i >= 0) {
        setChanged(i, time);
        return;
    }
    // Not one of this store's records: still a change of the list.
    Dict d = record;
    if (setDeleteFlag_) {
        const Value changed = time.isNull() ? now() : time;
        dicSetBool(d, KEY("Changed"), true);
        d.set(KEY("ChangeTime"), changed);
        syncServices().markChanged(d, 0, changed);
    }
    // There is no index to name here, so no observer is called; the generation still rises.
    setListChanged(true);
}

void RecordStore::recordReplaced(int index)
{
    if (!contains(index)) return;
    ensureAt(index);
    side_.dropText(index);
    side_.setDeleted(index, readDeleted(index));
    setListChanged(true);
    notify(StoreObserver::Change::Record, index);
}

bool RecordStore::listChanged() const { return changeFlags().listChanged(changeFlag_); }

void RecordStore::setListChanged(bool changed)
{
    changeFlags().setListChanged(changeFlag_, changed);
    // notify() raises it as well, so one change may count twice: compare generations for equality,
    // not for how far they moved.
    ++generation_;
}

// ---- Structural changes

void RecordStore::removeAt(int index)
{
    if (!contains(index)) return;
    ensureAt(index);
    const Link link = side_.link(index);
    removeRecord(index);
    // With a duplicate Link the index may name another record, whose entry must stay.
    if (index_.find(link) == index) index_.remove(link);
    // Everything behind the gap moves down by one: after removing 4, the record at 5 stands at 4.
    index_.shiftPositions(index + 1, -1);
    side_.erase(index);
    setListChanged(true);
    notify(StoreObserver::Change::Removed, index);
}

void RecordStore::removeRecords(std::vector<int> indices)
{
    catchUp();
    // Highest index first, so that a removal does not move the places still to come. Repeats must
    // go, because a second 5 would remove the record that has just moved into place 5.
    std::sort(indices.begin(), indices.end(), std::greater<int>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    bool any = false;
    for (int i : indices) {
        if (!contains(i)) continue;
        ensureAt(i);
        removeRecord(i);
        side_.erase(i);
        any = true;
    }
    if (!any) return;
    // Done once after the loop instead of shifting positions for each removal.
    rebuildIndexFromSide();
    setListChanged(true);
    notify(StoreObserver::Change::Removed, -1);
}

// Changes only the record; the side data learn of it from the setChanged() that deleteRecord()
// calls next.
void RecordStore::markDeleted(int index)
{
    Dict d = dict(index);
    dicSetBool(d, KEY("Deleted"), true);
}

void RecordStore::deleteRecord(int index, bool hard)
{
    if (!contains(index)) return;
    // Deleting a record that is already softly deleted skips this branch and removes it for good.
    if (setDeleteFlag_ && !hard && !isDeleted(index)) {
        markDeleted(index);
        setChanged(index);
        return;
    }
    removeAt(index);
}

int RecordStore::purgeOnLoad()
{
    const bool network = ownStation() != 0;
    int removed = 0;
    for (int i = count() - 1; i >= 0; --i) {
        Dict d = dict(i);
        d.remove(KEY("Changed"));
        // In a network a deleted record that still has "ChangeSet" or "SyncArray" is kept.
        if (readDeleted(i) && !(network && (d.contains(KEY("ChangeSet")) || d.contains(KEY("SyncArray"))))) {
            removeRecord(i);
            ++removed;
        }
    }
    // The loop removes records without touching side data or index, so both are made anew here.
    reset();
    return removed;
}

void RecordStore::reset() { reset(nullptr); }

void RecordStore::reset(PreparedSide* prepared)
{
    if (!prepared || !takePrepared(*prepared)) rebuild();
    ++generation_;
    notify(StoreObserver::Change::Reset, -1);
}

bool RecordStore::takePrepared(PreparedSide& prepared)
{
    const int n = count();
    bool same = prepared.made && prepared.side.size() == n;
    for (int i = 0; same && i < n; ++i) same = sameRecord(i, prepared.side.identity(i));
    // Cleared whether it fits or not, so that the same preparation is not taken twice.
    prepared.made = false;
    if (!same) return false;
    side_ = std::move(prepared.side);
    index_ = std::move(prepared.index);
    built_ = true;
    // Made only where no Link came twice.
    duplicates_ = 0;
    duplicatesReported_ = 0;
    raiseHighWater(prepared.high);
    return true;
}

void RecordStore::recordsReordered(std::vector<int> order)
{
    const int n = count();
    bool known = built_ && side_.size() == n && int(order.size()) == n;
    if (built_ && side_.size() == n && order.empty()) {
        // Found out from the Links where each record stood before.
        order.resize(size_t(n));
        std::vector<uint8_t> taken(size_t(n), 0);
        known = true;
        for (int i = 0; known && i < n; ++i) {
            // Asks the index directly: indexOfLink() would notice the moved records and rebuild,
            // losing the old positions needed here. A Link that is not found or whose old place is
            // already taken ends the attempt, and everything is rebuilt.
            const int old = index_.find(readLink(i));
            known = old >= 0 && !taken[size_t(old)];
            if (known) {
                taken[size_t(old)] = 1;
                order[size_t(i)] = old;
            }
        }
    }
    if (known) {
        side_.permute(order);
        if (duplicates_ == 0) {
            // The same Links at new places: the index keeps its slots and
            // only their positions change, which spares hashing every Link anew.
            std::vector<int> newPosition(static_cast<size_t>(n));
            // Turns the order around, from old index to new: {2, 0, 1} becomes {1, 2, 0}.
            for (int i = 0; i < n; ++i) newPosition[size_t(order[size_t(i)])] = i;
            index_.renumber(newPosition);
        } else {
            // Which of two records with one Link the index names depends on their order, so
            // renumbering is not enough.
            rebuildIndexFromSide();
        }
    } else {
        rebuild();
    }
    ++generation_;
    notify(StoreObserver::Change::Reordered, -1);
}

// Nothing to do for a dictionary, whose Link enterRecord() has already set.
void RecordStore::writeLink(int, Link) {}

// ---- Search, sort, sync hooks

QString RecordStore::searchText(const Dict& record) const { return dicString(record, KEY("Name")); }

// The reference leads into the side data, so it should not be held across a change of the store.
const QString& RecordStore::preparedSearchText(int index) const
{
    static const QString none;
    if (!contains(index)) return none;
    ensureAt(index);
    if (side_.hasText(index)) return side_.text(index);
    return side_.setText(index, searchText(dict(index)));
}

void RecordStore::prepareSearchTexts() const
{
    for (int i = 0; i < count(); ++i) preparedSearchText(i);
}

void RecordStore::prepareSearchTexts(int from, int to) const
{
    // The range is cut to the records present: -5 to 200 with 120 records covers 0 to 119.
    for (int i = std::max(from, 0), n = std::min(to, count()); i < n; ++i) preparedSearchText(i);
}

RecordSortPath RecordStore::sortPath(Key key) const { return RecordSortPath(key); }

Value RecordStore::sortValue(const Dict& record, Key key) const
{
    // An empty path finds nothing, so a module that returns one must override this method or its
    // values are null.
    const Value* v = sortPath(key).find(record);
    return v ? *v : Value();
}

void RecordStore::preTrans(Dict&) {}
void RecordStore::postTrans(Dict&) {}

// ---- Observers

void RecordStore::addObserver(StoreObserver* o)
{
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void RecordStore::removeObserver(StoreObserver* o)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void RecordStore::notify(StoreObserver::Change change, int index)
{
    // Raised before the observers are called, so that one comparing generations while it is told
    // already sees its cache as old.
    ++generation_;
    // A copy: an observer may leave while it is told.
    const std::vector<StoreObserver*> current = observers_;
    for (StoreObserver* o : current) o->storeChanged(*this, change, index);
}
