#include "framework/store/TableStore.h"

#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordTableEdit.h"

#include <QtEndian>
#include <limits>

TableStore::TableStore(QString moduleName, RecordListHeader* table, size_t dicIdxOffset, size_t linkOffset,
                       Array dicts)
    : RecordStore(std::move(moduleName)), table_(table), dicIdxOffset_(dicIdxOffset), linkOffset_(linkOffset),
      dicts_(std::move(dicts))
{
    leaveRoom(dicts_);
    reset();
}

void TableStore::setDicts(const Array& dicts)
{
    dicts_ = dicts;
    leaveRoom(dicts_);
    reset();
}

int TableStore::count() const
{
    if (!table_ || !table_->bytes()) return 0;
    return int(std::clamp<int64_t>(table_->size, 0, std::numeric_limits<int32_t>::max()));
}

Dict TableStore::dict(int index) const
{
    const Value v = dictOfRecord(table_, dicts_, index, dicIdxOffset_);
    return v.isDict() ? v.toDict() : Dict();
}

bool TableStore::isDeleted(int index) const
{
    const uint8_t* rec = contains(index) ? table_->recordAt(index) : nullptr;
    return rec && (recordBits(rec) & recordDeleted);
}

bool TableStore::isMarked(int index) const { return isRecordMarked(table_, index); }

void TableStore::setMarked(int index, bool marked) { setRecordMarked(table_, index, marked); }

void TableStore::clearMarks() { clearRecordMarks(table_); }

void TableStore::setDisplayRows(const std::vector<int>& indices)
{
    if (!table_) return;
    const int n = std::min<int>(int(indices.size()), count());
    for (int r = 0; r < n; ++r) setRecordDisp(table_->recordAt(r), indices[size_t(r)]);
    table_->dispCount = n;
}

int TableStore::displayCount() const
{
    return table_ ? int(std::clamp<int64_t>(table_->dispCount, 0, count())) : 0;
}

int TableStore::recordOfRow(int row) const
{
    if (row < 0 || row >= displayCount()) return -1;
    const int index = recordDisp(table_->recordAt(row));
    return contains(index) ? index : -1;
}

int TableStore::appendRecord(const Dict& record)
{
    const int64_t at = ::appendRecord(table_, dicts_, dicIdxOffset_);
    if (at < 0) return -1;
    dicts_.set(dicts_.size() - 1, Value(record));
    return int(at);
}

void TableStore::removeRecord(int index) { hardDeleteRecord(table_, dicts_, index, dicIdxOffset_); }

Value TableStore::identityAt(int index) const { return dictOfRecord(table_, dicts_, index, dicIdxOffset_); }

bool TableStore::sameRecord(int index, const Value& identity) const
{
    static const Value none;
    const Value* v = nullptr;
    if (contains(index) && int64_t(dicIdxOffset_) + 4 <= table_->struct_size)
        v = dicts_.ptrAt(recordDicIdx(table_->recordAt(index), dicIdxOffset_));
    return (v ? *v : none).sameAs(identity);
}

Link TableStore::readLink(int index) const
{
    if (!contains(index)) return 0;
    if (int64_t(linkOffset_) + 4 <= table_->struct_size)
        return Link(qFromLittleEndian<uint32_t>(table_->recordAt(index) + linkOffset_));
    return RecordStore::readLink(index);
}

bool TableStore::readDeleted(int index) const { return isDeleted(index); }

void TableStore::writeLink(int index, Link link)
{
    if (!contains(index) || int64_t(linkOffset_) + 4 > table_->struct_size) return;
    qToLittleEndian<int32_t>(int32_t(uint32_t(link)), table_->recordAt(index) + linkOffset_);
}

void TableStore::markDeleted(int index)
{
    uint8_t* rec = table_->recordAt(index);
    setRecordBits(rec, recordBits(rec) | recordDeleted);
    RecordStore::markDeleted(index);
}
