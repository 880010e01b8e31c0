#include "framework/store/RecordStore.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/SyncServices.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/store/LinkCounter.h"
#include "framework/store/StoreDiagnostics.h"
#include "framework/store/WorkingKeys.h"

#include <algorithm>

namespace {
Key linkKey() { return KEY("Link"); }
// Where a root dictionary keeps the counters of its lists, by module name.
Key countersKey() { return KEY("LinkCounters"); }

Value now() { return Value(dateOfDateTime(programClock().now())); }
} // namespace

RecordStore::RecordStore(QString moduleName) : moduleName_(std::move(moduleName)), changeFlag_(moduleName_) {}

RecordStore::~RecordStore() = default;

Link RecordStore::linkAt(int index) const
{
    return contains(index) ? dicLong(dict(index), linkKey()) : 0;
}

int RecordStore::deletedCount() const
{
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

void RecordStore::rebuildIndex() const
{
    const int n = count();
    index_.clear();
    index_.reserve(n);
    duplicates_ = 0;
    Link lastDuplicate = 0;
    int64_t high = 0;
    for (int i = 0; i < n; ++i) {
        const Link l = linkAt(i);
        high = std::max(high, linkCounter(l));
        if (l != 0 && !index_.insert(l, i)) {
            ++duplicates_;
            lastDuplicate = l;
            if (g.master)
                redLine(fmt(QStringLiteral("Doppelte Links (0x%lX) in %@-Daten"), l, moduleName_));
        }
    }
    indexedCount_ = n;
    const_cast<RecordStore*>(this)->raiseHighWater(high);
    if (duplicates_ > 0)
        errBox(fmt(loc(QStringLiteral("%ld doppelte Links (0x%lX) in %@-Daten||Bitte Quenholt Software anrufen")),
                   duplicates_, lastDuplicate, moduleName_));
}

bool RecordStore::indexLooksCurrent() const { return indexedCount_ == count(); }

int RecordStore::indexOfLink(Link link) const
{
    if (link == 0) return -1;
    if (!indexLooksCurrent()) {
        // Records were added or removed behind the store's back.
        if (indexedCount_ >= 0 && indexedCount_ < count()) {
            for (int i = indexedCount_; i < count(); ++i) index_.insert(linkAt(i), i);
            indexedCount_ = count();
        } else {
            rebuildIndex();
        }
    }
    int i = index_.find(link);
    if (i >= 0 && (i >= count() || linkAt(i) != link)) {
        // The index is stale: the records moved without the store knowing.
        logError(fmt(QStringLiteral("%@-Link stimmt nicht! Link=%lX FoundLink=%lX"), moduleName_, link,
                     linkAt(i)));
        rebuildIndex();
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
    highWater_ = 0;
    raiseHighWater(std::max(stored, known));
}

Link RecordStore::nextLink()
{
    if (!indexLooksCurrent()) rebuildIndex();
    const int64_t start = msClock();
    const Link link = linkAfterCounter(highWater_, moduleName_);
    if (link != 0) raiseHighWater(linkCounter(link));
    if (g.debug)
        logMessage(fmt(QStringLiteral("calcNextListLink %@ %ld = %lld ms"), moduleName_, count(), msClock() - start));
    return link;
}

Value RecordStore::addListEntry(const Dict* templ, bool reset, int* index)
{
    if (index) *index = -1;
    Dict record = templ ? templ->deepCopy() : Dict();
    syncServices().clearSyncKeys(record);
    Link link = 0;
    if (reset) {
        link = nextLink();
        if (link == 0) return Value();
        stripNewRecordCopy(record);
        dicSetLong(record, linkKey(), link);
        record.set(KEY("CreateTime"), now());
    } else {
        link = dicLong(record, linkKey());
    }
    if (!indexLooksCurrent()) rebuildIndex();
    const int at = appendRecord(record);
    if (at < 0) return Value();
    if (reset) writeLink(at, link);
    if (link != 0 && !index_.insert(link, at)) {
        ++duplicates_;
        if (g.master) redLine(fmt(QStringLiteral("Doppelte Links (0x%lX) in %@-Daten"), link, moduleName_));
    }
    indexedCount_ = count();
    raiseHighWater(linkCounter(link));
    searchTexts_.resize(count());
    setListChanged(true);
    if (reset && setDeleteFlag_) {
        record.set(KEY("ChangeTime"), now());
        dicSetBool(record, KEY("Changed"), true);
        logMessage(fmt(QStringLiteral("ClBase: Neuer %@ Datensatz"), moduleName_));
        syncServices().markChanged(record, 0);
    }
    notify(StoreObserver::Change::Appended, at);
    if (index) *index = at;
    return Value(record);
}

void RecordStore::setChanged(int index)
{
    if (!contains(index)) return;
    Dict record = dict(index);
    if (setDeleteFlag_) {
        dicSetBool(record, KEY("Changed"), true);
        record.set(KEY("ChangeTime"), now());
        syncServices().markChanged(record, 0);
    }
    setListChanged(true);
    searchTexts_.invalidate(slotOf(index));
    logMessage(fmt(QStringLiteral("%@-Record 0x%lX changed"), moduleName_, dicLong(record, linkKey())));
    notify(StoreObserver::Change::Record, index);
}

void RecordStore::setChanged(const Dict& record)
{
    int i = indexOfLink(dicLong(record, linkKey()));
    if (i < 0 || !dict(i).sameAs(record)) {
        // A record without Link (or a copy): find it by identity.
        i = -1;
        for (int k = 0; k < count(); ++k)
            if (dict(k).sameAs(record)) {
                i = k;
                break;
            }
    }
    if (i >= 0) {
        setChanged(i);
        return;
    }
    // Not one of this store's records: still a change of the list.
    Dict d = record;
    if (setDeleteFlag_) {
        dicSetBool(d, KEY("Changed"), true);
        d.set(KEY("ChangeTime"), now());
        syncServices().markChanged(d, 0);
    }
    setListChanged(true);
}

bool RecordStore::listChanged() const { return changeFlags().listChanged(changeFlag_); }

void RecordStore::setListChanged(bool changed)
{
    changeFlags().setListChanged(changeFlag_, changed);
    ++generation_;
}

// ---- Structural changes

void RecordStore::removeAt(int index)
{
    if (!contains(index)) return;
    if (!indexLooksCurrent()) rebuildIndex();
    const Link link = linkAt(index);
    const int slot = slotOf(index);
    removeRecord(index);
    if (index_.find(link) == index) index_.remove(link);
    index_.shiftPositions(index + 1, -1);
    indexedCount_ = count();
    searchTexts_.erase(slot);
    setListChanged(true);
    notify(StoreObserver::Change::Removed, index);
}

void RecordStore::markDeleted(int index)
{
    Dict d = dict(index);
    dicSetBool(d, KEY("Deleted"), true);
}

void RecordStore::deleteRecord(int index, bool hard)
{
    if (!contains(index)) return;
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
        if (isDeleted(i) && !(network && (d.contains(KEY("ChangeSet")) || d.contains(KEY("SyncArray"))))) {
            removeRecord(i);
            ++removed;
        }
    }
    if (removed > 0) reset();
    return removed;
}

void RecordStore::reset()
{
    rebuildIndex();
    searchTexts_.resize(count());
    searchTexts_.invalidateAll();
    ++generation_;
    notify(StoreObserver::Change::Reset, -1);
}

void RecordStore::recordsReordered(const std::vector<int>& order)
{
    if (hasFixedRecords()) {
        // Only the fixed-size records moved; the dictionaries, and so their search texts, stayed.
    } else if (!order.empty() && int(order.size()) == count()) {
        searchTexts_.permute(order);
    } else {
        searchTexts_.resize(count());
        searchTexts_.invalidateAll();
    }
    rebuildIndex();
    ++generation_;
    notify(StoreObserver::Change::Reordered, -1);
}

void RecordStore::writeLink(int, Link) {}

// ---- Search, sort, sync hooks

QString RecordStore::searchText(const Dict& record) const { return dicString(record, KEY("Name")); }

const QString& RecordStore::preparedSearchText(int index) const
{
    static const QString none;
    if (!contains(index)) return none;
    const int slot = slotOf(index);
    if (searchTexts_.size() != count()) {
        searchTexts_.resize(count());
        searchTexts_.invalidateAll();
    }
    if (searchTexts_.has(slot)) return searchTexts_.at(slot);
    return searchTexts_.set(slot, searchText(dict(index)));
}

Value RecordStore::sortValue(const Dict& record, Key key) const { return record.value(key); }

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
    ++generation_;
    // A copy: an observer may leave while it is told.
    const std::vector<StoreObserver*> current = observers_;
    for (StoreObserver* o : current) o->storeChanged(*this, change, index);
}
