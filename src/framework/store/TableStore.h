#pragma once
#include "framework/store/RecordStore.h"
#include "core/tables/RecordListHeader.h"

#include <cstddef>
#include <vector>

// A store of fixed-size records (documents, bookings, recurring bookings,
// accounts, account groups, depreciation entries): the table of a
// RecordListHeader, each record naming its dictionary in the module's
// dictionary array. An index is a record's place in the table. The module
// sorts its table with its own comparator and then calls reset(); the list
// window shows rows through the records' display column.
class TableStore : public RecordStore {
public:
    // dicIdxOffset and linkOffset: where the record type keeps the index of
    // its dictionary and its own copy of the Link (32 bits each).
    TableStore(QString moduleName, RecordListHeader* table, size_t dicIdxOffset, size_t linkOffset,
               Array dicts = Array());

    RecordListHeader* table() const { return table_; }
    const Array& dicts() const { return dicts_; }
    // The module's dictionary array from now on (a loaded file).
    void setDicts(const Array& dicts);

    int count() const override;
    Dict dict(int index) const override;
    bool isDeleted(int index) const override;
    bool isMarked(int index) const override;
    void setMarked(int index, bool marked) override;
    void clearMarks() override;
    bool hasFixedRecords() const override { return true; }

    // The module sorted its table (or moved records in it): the Link index follows.
    void tableReordered() { recordsReordered({}); }

    // The display column: row r of the list shows the record that the `disp`
    // field of record r names; dispCount rows are shown.
    void setDisplayRows(const std::vector<int>& indices);
    int displayCount() const;
    // The record shown in a row, or -1 outside the rows shown.
    int recordOfRow(int row) const;

protected:
    int appendRecord(const Dict& record) override;
    void removeRecord(int index) override;
    Value identityAt(int index) const override;
    // As identityAt(index).sameAs(identity), without taking a copy of the dictionary.
    bool sameRecord(int index, const Value& identity) const override;
    Link readLink(int index) const override;
    bool readDeleted(int index) const override;
    void writeLink(int index, Link link) override;
    void markDeleted(int index) override;
    int64_t readSide(StoreSideData& side, int n, int room) const override;

private:
    RecordListHeader* table_;
    size_t dicIdxOffset_;
    size_t linkOffset_;
    Array dicts_;
};
