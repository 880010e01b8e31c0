#pragma once
#include "framework/store/Link.h"
#include "framework/store/LinkCounter.h"
#include "framework/store/LinkIndex.h"
#include "framework/store/PreparedSide.h"
#include "framework/store/RecordSortPath.h"
#include "framework/store/StoreSideData.h"
#include "framework/store/StoreObserver.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The records of one list and everything that belongs to them: their order,
// their Link index, the list's change flag and its Link counter. Every module
// keeps its records in a store (persons, articles, groups, documents,
// bookings, ...); list windows, saving and sync work on stores, never on each
// other's windows.
//
// A store's records are addressed by index (0 .. count() - 1) for the moment
// and by Link for good: an index moves when the store is sorted, reordered or
// a record is removed; a Link never changes (it is given by addListEntry and
// not written afterwards). Whatever lives across events (windows, dialogs,
// menus, drags) names a record by its Link.
//
// Beside the records the store keeps, by index, what it needs to know of
// each without reading it (StoreSideData): which record stands there, its
// Link, its deletion and its mark, its prepared search text. A lookup, a
// filter pass or a selection over 100,000 records thus stays in a few
// contiguous arrays.
//
// Two kinds implement it: DictStore, an array of record dictionaries, and
// TableStore, an array of fixed-size records (RecordListHeader) each naming
// its dictionary. The structural changes (append, remove, reorder, replace)
// go through the store, which keeps the Link index right after each of them;
// fields of a record are changed in place and reported with setChanged().
class RecordStore {
public:
    explicit RecordStore(QString moduleName);
    virtual ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // The list's name ("Person", "Artikel", "PersonGroupBox", ...): it names
    // its messages, settings and drag type.
    const QString& moduleName() const { return moduleName_; }
    // The name of the unsaved-changes flag (the core's changeFlags()) that this
    // store sets; the module name unless told otherwise.
    const QString& changeFlag() const { return changeFlag_; }
    void setChangeFlag(const QString& name) { changeFlag_ = name; }

    // The list takes part in sync: deletions are soft ("Deleted"), changes
    // are stamped and queued for the other machines.
    bool setDeleteFlag() const { return setDeleteFlag_; }
    void setSetDeleteFlag(bool on) { setDeleteFlag_ = on; }
    // A list with a counter warning of its own (its text and where it starts).
    void setCounterWarning(LinkCounterWarning warning) { counterWarning_ = std::move(warning); }
    // The manual order of the list is shared by sync (its order record).
    bool syncOrder() const { return syncOrder_; }
    void setSyncOrder(bool on) { syncOrder_ = on; }

    // ---- Records
    virtual int count() const = 0;
    bool contains(int index) const { return index >= 0 && index < count(); }
    // The record's dictionary; a new, empty one outside the store.
    virtual Dict dict(int index) const = 0;
    virtual bool isDeleted(int index) const = 0;
    // The record's mark (its selection in a list window): kept by the store
    // for a dictionary ("Mark" is a working key that is never saved), in
    // bit 15 of the flag word for a fixed-size record.
    virtual bool isMarked(int index) const = 0;
    virtual void setMarked(int index, bool marked) = 0;
    virtual void clearMarks() = 0;
    // The places in `indices` whose records are marked, in their order.
    virtual std::vector<int> markedPlaces(const std::vector<int>& indices) const;
    // Fixed-size records: the list has its own sort and no header sort.
    virtual bool hasFixedRecords() const = 0;
    Link linkAt(int index) const;
    // Records with and without "Deleted".
    int deletedCount() const;
    int liveCount() const { return count() - deletedCount(); }

    // ---- Lookup by Link (one hash probe; kept right after every change)
    // Index of the record with the Link, or -1 (also for Link 0).
    int indexOfLink(Link link) const;
    // The record with the Link as a dictionary value, or null; index -1 when none.
    Value dic4sortLink(Link link, int* index = nullptr) const;
    // Links that more than one record carried when the index was last built.
    int duplicateLinkCount() const { return duplicates_; }

    // ---- New records and changes
    // The next Link of this list (its high-water counter plus one, with the
    // station byte), which is then used up; 0 when the list is full.
    Link nextLink();
    // The highest counter the list ever gave out or held; kept in the root
    // dictionary, so that purged records' Links are not given out again.
    int64_t highWaterCounter() const { return highWater_; }
    // Appends a new record: a copy of the template without its sync keys, or
    // an empty one. With reset it gets a new Link and "CreateTime" (and in a
    // sync list the change stamp) and loses what belonged to the template's
    // life; without reset (a record received from another machine) it keeps
    // its own Link. The list is marked changed either way. Answers the record,
    // or null when the list is full (a message said so).
    Value addListEntry(const Dict* templ, bool reset, int* index = nullptr);
    // As addListEntry, but the dictionary itself becomes the record: for one
    // the caller built for the list and nobody else holds (a template that
    // is shared goes through addListEntry, which copies it).
    Value adoptListEntry(Dict record, bool reset, int* index = nullptr);
    // A record was changed: in a sync list it gets "Changed", "ChangeTime" and
    // a place in the sync queue; the list is marked changed; its search text
    // is renewed. The change time is now, or the moment given (a new record
    // stamped once).
    void setChanged(int index, const Value& time = Value());
    void setChanged(const Dict& record, const Value& time = Value());
    // The record's contents were replaced from outside, as the sync applies a
    // record received from another machine in place: what the store knows of
    // it follows and the observers hear of it, but it is neither stamped nor
    // queued again. Its Link stays the same.
    void recordReplaced(int index);
    bool listChanged() const;
    void setListChanged(bool changed);

    // ---- Structural changes
    // Removes the record for good.
    void removeAt(int index);
    // Removes several records for good at once (indices in any order).
    void removeRecords(std::vector<int> indices);
    // Deletes as a list of its kind does: softly in a sync list (unless hard
    // is asked for or the record is deleted already), else for good.
    void deleteRecord(int index, bool hard = false);
    // Clean-up after loading (see purgeOnLoad in WorkingKeys.h); answers the records removed.
    virtual int purgeOnLoad();
    // The records were replaced or reordered outside the store (a cancelled
    // pick list, a module that changed its array itself): everything the
    // store knows of them is built anew.
    void reset();
    // The same, taking what was prepared for these very records instead of
    // reading them (a file just read); built anew where it was made for others.
    void reset(PreparedSide* prepared);
    // Finds out whether the records were changed outside the store and then
    // resets it; answers whether the store was current.
    bool verify();

    // ---- Root dictionary: where the list keeps its Link counter
    void setRoot(const Dict& root);
    const Dict& root() const { return root_; }

    // ---- Search
    // The text searched for a record: "Name" here; modules give their fields.
    virtual QString searchText(const Dict& record) const;
    // The case-folded search text of a record, made once and renewed on setChanged.
    const QString& preparedSearchText(int index) const;
    // Makes every record's search text now (before the first search of a large list).
    void prepareSearchTexts() const;
    // Makes the search texts of the records [from, to) that have none (a slice of the work beside the event loop).
    void prepareSearchTexts(int from, int to) const;

    // ---- Sorting by a column
    // Where a header sort finds the value it orders by: the record's value
    // under the key; a module names a nested one (an address's field), or an
    // empty path where it computes the value in sortValue().
    virtual RecordSortPath sortPath(Key key) const;
    // The value a header sort orders by: the one along sortPath().
    virtual Value sortValue(const Dict& record, Key key) const;

    // ---- Sync
    // Before a record is archived for sending, after a received one was applied.
    virtual void preTrans(Dict& record);
    virtual void postTrans(Dict& record);
    // While a modal pick list is open on the list, sync leaves its records alone.
    bool listboxIsOpen() const { return listboxIsOpen_; }
    void setListboxIsOpen(bool open) { listboxIsOpen_ = open; }
    bool noModal() const { return noModal_; }
    void setNoModal(bool on) { noModal_ = on; }
    bool syncHeldBack() const { return listboxIsOpen_ && !noModal_; }
    // Deferred re-sort countdown in milliseconds, counted down by the module's tick.
    int64_t sortTimer() const { return sortTimer_; }
    void setSortTimer(int64_t ms) { sortTimer_ = ms; }

    // ---- Observers (list windows); the store does not own them
    void addObserver(StoreObserver* o);
    void removeObserver(StoreObserver* o);
    // Grows with every change; what caches something of the store compares it.
    uint64_t generation() const { return generation_; }

protected:
    // The kind's own part.
    // Appends a record holding the dictionary; its index, or -1 when there is no room.
    virtual int appendRecord(const Dict& record) = 0;
    // Removes record `index` for good.
    virtual void removeRecord(int index) = 0;
    // Which record stands at an index: its dictionary as a value, compared by identity.
    virtual Value identityAt(int index) const = 0;
    virtual bool sameRecord(int index, const Value& identity) const;
    // What the record itself says of its Link and its deletion.
    virtual Link readLink(int index) const;
    virtual bool readDeleted(int index) const;
    // A fixed-size record keeps its Link in its own bytes as well.
    virtual void writeLink(int index, Link link);
    // Marks a record deleted softly ("Deleted"; a fixed-size record its bit as well).
    virtual void markDeleted(int index);
    // What the store knows of records [0, n), read anew into an empty side
    // with room for `room`; answers the highest Link counter among them. One
    // record after the other here; a kind whose records can be read side by
    // side does so.
    virtual int64_t readSide(StoreSideData& side, int n, int room) const;

    // Called by the kinds after they reordered records: `order[i]` is the old
    // index of the record now at i (empty: found out from the Links).
    void recordsReordered(std::vector<int> order);
    void notify(StoreObserver::Change change, int index);
    const StoreSideData& side() const { return side_; }
    StoreSideData& side() { return side_; }
    // A loaded array gets a quarter more room, so that the first new records
    // after a load do not move all of it.
    static void leaveRoom(Array& records);
    // Builds everything the store knows of its records anew from the records.
    void rebuild() const;
    // Makes sure the side data of an index describe the record standing there.
    void ensureAt(int index) const;

private:
    Value enterRecord(Dict record, bool reset, int* index);
    void raiseHighWater(int64_t counter);
    // Brings the side data up to the records: appended records are taken in,
    // anything else rebuilds.
    void catchUp() const;
    // The record at `later` holds a Link an earlier one holds: with Master on, a
    // red line and both records marked under "Debug".
    void reportDuplicate(int later) const;
    void rebuildIndexFromSide() const;
    // Takes what was prepared when it describes the records now held.
    bool takePrepared(PreparedSide& prepared);

    QString moduleName_;
    QString changeFlag_;
    bool setDeleteFlag_ = false;
    bool syncOrder_ = false;
    bool listboxIsOpen_ = false;
    bool noModal_ = false;
    int64_t sortTimer_ = 0;
    Dict root_;
    bool hasRoot_ = false;
    int64_t highWater_ = 0;
    std::optional<LinkCounterWarning> counterWarning_;
    // Rebuilt when found stale, so const lookups may refresh them.
    mutable LinkIndex index_;
    mutable StoreSideData side_;
    mutable bool built_ = false;
    mutable int duplicates_ = 0;
    mutable int duplicatesReported_ = 0;  // so that each new sort does not say it again
    mutable uint64_t deletedGeneration_ = ~0ull;
    mutable int deletedCount_ = 0;
    uint64_t generation_ = 0;
    std::vector<StoreObserver*> observers_;
};
