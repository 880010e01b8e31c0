#pragma once
#include "framework/store/RecordStore.h"

#include <functional>
#include <vector>

// A store of record dictionaries in one array: persons, articles, groups,
// payment methods, and every pick list over an array its caller owns. The
// array is shared with its owner; its order is the list's order.
class DictStore : public RecordStore {
public:
    explicit DictStore(QString moduleName, Array records = Array());

    // The records (the module's own array, not a copy). Change the fields of a
    // record in place and report it with setChanged(); add, remove and reorder
    // only through the store, or call reset() afterwards.
    const Array& data() const { return data_; }
    // The store works on another array from now on (a loaded file, a pick list's array).
    void setData(const Array& records);
    // The same with what was prepared for them while they were read (see RecordStore::reset).
    void setData(const Array& records, PreparedSide* prepared);

    int count() const override { return data_.size(); }
    // The place of a record of the list (by its Link, else by identity), or -1.
    int indexOfRecord(const Dict& record) const;
    Dict dict(int index) const override;
    bool isDeleted(int index) const override;
    bool isMarked(int index) const override;
    void setMarked(int index, bool marked) override;
    void clearMarks() override;
    // Only the records the side data marks are looked at: a record it does not
    // mark is not marked (or the side data is read again, which marks none).
    std::vector<int> markedPlaces(const std::vector<int>& indices) const override;
    bool hasFixedRecords() const override { return false; }
    int purgeOnLoad() override;

    // Sorts the records by the values under `key` (ascending or not); equal
    // values keep their order. Text is compared character by character.
    void sortByKey(Key key, bool ascending);

    // Drag reordering: the records with these Links (in this order) are taken
    // out and put back as one block before the record with `before`, or at
    // the end when `before` is 0 or not in the list. "Pos" is then numbered
    // 1, 2, ... over the records that are not deleted. In a list with a shared
    // order on a machine in a network, the order record ("---- Order Tab ----")
    // takes the new order of all Links and is marked changed. Answers the
    // Links that were not found (reported in the protocol and skipped).
    std::vector<Link> moveBlockBefore(const std::vector<Link>& links, Link before);

protected:
    // Walks the records from cursor on, 512 at a time, until the deadline
    // (SideWork's clock), for an index made beside the event loop: restart
    // runs first when the walk begins or the records were replaced since it
    // began (generation). True once every record was given to each.
    bool walkInSlices(int& cursor, uint64_t& generation, int64_t deadline, const std::function<void()>& restart,
                      const std::function<void(const Dict&)>& each) const;

    // Puts the records in `order` (order[i] is the old index of the new i-th
    // record) and brings the store's index and side data along.
    void applyOrder(const std::vector<int>& order);

    int appendRecord(const Dict& record) override;
    void removeRecord(int index) override;
    Value identityAt(int index) const override { return data_.at(index); }
    bool sameRecord(int index, const Value& identity) const override;
    void markDeleted(int index) override;

private:
    void writeOrderRecord();

    Array data_;
};
