/*
 * Serves a store's records from a binary table and an array of dictionaries. Each record's bytes
 * hold the place of its dictionary in that array and its Link, at offsets given to the
 * constructor, along with its deleted bit and a display entry. Single lookups go through those
 * bytes each time. readSide() instead copies links, deleted flags and identities of all records
 * into the side arrays, on several threads when the table is large, and answers the highest link
 * counter it met.
 */
#include "framework/store/TableStore.h"

#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordTableEdit.h"
#include "framework/store/SideBySide.h"

#include <QtEndian>
#include <atomic>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

namespace {
// Below this many records per thread, reading side by side costs more than it saves.
constexpr int recordsPerThread = 25000;
} // namespace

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
    // The table's size is 64 bits wide but indices are int, so a negative size counts as 0 and a
    // huge one is cut to the largest int.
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
    // Row r is kept in the head of record r, whatever record it shows, so there can't be more rows
    // than records. Indices {4, 1} put 4 into record 0 and 1 into record 1, and dispCount becomes
    // 2.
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
    // The stored index may no longer name a record, for instance after the table shrank; such a
    // row answers -1.
    return contains(index) ? index : -1;
}

int TableStore::appendRecord(const Dict& record)
{
    const int64_t at = ::appendRecord(table_, dicts_, dicIdxOffset_);
    if (at < 0) return -1;
    // The new record's dictionary is taken to stand last in the array, so this must follow the
    // append directly.
    dicts_.set(dicts_.size() - 1, Value(record));
    return int(at);
}

void TableStore::removeRecord(int index) { hardDeleteRecord(table_, dicts_, index, dicIdxOffset_); }

Value TableStore::identityAt(int index) const { return dictOfRecord(table_, dicts_, index, dicIdxOffset_); }

bool TableStore::sameRecord(int index, const Value& identity) const
{
    static const Value none;
    const Value* v = nullptr;
    // The four bytes of the dictionary index must lie inside the record: with a struct_size of 40,
    // offset 36 fits and 37 does not. Without a dictionary the comparison is made with an empty
    // Value.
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

int64_t TableStore::readSide(StoreSideData& side, int n, int room) const
{
    const bool fits = table_ && table_->struct_size >= 6 && int64_t(dicIdxOffset_) + 4 <= table_->struct_size
                   && int64_t(linkOffset_) + 4 <= table_->struct_size;
    // Below 50,000 records there would not be two full ranges to share out, so the base class
    // reads them.
    if (!fits || n < 2 * recordsPerThread) return RecordStore::readSide(side, n, room);

    // First only the records' own bytes are read, side by side, and where each
    // names its dictionary. Copying the identities changes the dictionaries'
    // counts, so it runs side by side only where no two records can meet at one
    // dictionary: each names a place of its own that holds a dictionary nothing
    // else holds. A damaged table is copied one record after the other.
    side.sizeForFill(n, room);
    const auto place = std::make_unique_for_overwrite<int32_t[]>(size_t(n));
    const int places = dicts_.size();
    std::vector<std::atomic<uint8_t>> named(static_cast<size_t>(places));
    // One place per range, so that no two threads write the same counter; places of unused ranges
    // stay 0 and don't disturb the maximum.
    std::vector<int64_t> highs(size_t(sideBySideThreads(0)) + 1, 0);
    std::atomic<bool> apart{true};
    // The identities' million first touches run beside the reading.
    std::jthread nulls;
    try {
        // This may overlap with the reading below because fill() touches only links and flags,
        // never the identities.
        nulls = std::jthread([&side, n] { side.nullIdentities(n); });
    } catch (const std::system_error&) {
        side.nullIdentities(n);
    }
    readSideBySide(n, recordsPerThread, 0, [&](int from, int to, int part) {
        int64_t high = 0;
        bool alone = true;
        for (int i = from; i < to; ++i) {
            const uint8_t* rec = table_->recordAt(i);
            const Link l = Link(qFromLittleEndian<uint32_t>(rec + linkOffset_));
            high = std::max(high, linkCounter(l));
            side.fill(i, l, (recordBits(rec) & recordDeleted) != 0);
            const int32_t d = recordDicIdx(rec, dicIdxOffset_);
            // An index outside the array becomes -1, and the copy then leaves that identity empty.
            place[size_t(i)] = d >= 0 && d < places ? d : -1;
            if (d < 0 || d >= places) continue;
            const DictNode* node = dicts_.ptrAt(d)->dictNode();
            // exchange() answers the former value: if records 3 and 60,000 both name place 7,
            // whichever comes second gets 1 and rules out the parallel copy. Relaxed order is
            // enough, as the threads are joined before apart is read.
            if (!node || node->refs != 1 || named[size_t(d)].exchange(1, std::memory_order_relaxed)) alone = false;
        }
        highs[size_t(part)] = high;
        if (!alone) apart.store(false, std::memory_order_relaxed);
    });
    // The identities must have their elements before copy writes into them.
    if (nulls.joinable()) nulls.join();
    auto copy = [&](int from, int to, int) {
        for (int i = from; i < to; ++i)
            if (const int32_t d = place[size_t(i)]; d >= 0) side.fillIdentity(i, dicts_.at(d));
    };
    if (apart.load()) readSideBySide(n, recordsPerThread, 0, copy);
    else copy(0, n, 0);
    return *std::max_element(highs.begin(), highs.end());
}

void TableStore::writeLink(int index, Link link)
{
    if (!contains(index) || int64_t(linkOffset_) + 4 > table_->struct_size) return;
    // Written as the same four little-endian bytes that readLink() reads, whatever the machine's
    // byte order.
    qToLittleEndian<int32_t>(int32_t(uint32_t(link)), table_->recordAt(index) + linkOffset_);
}

void TableStore::markDeleted(int index)
{
    // The index must name a record. Only the deleted bit is added and the other head bits are
    // kept; it is set before the base class is called, so isDeleted() already answers true there.
    uint8_t* rec = table_->recordAt(index);
    setRecordBits(rec, recordBits(rec) | recordDeleted);
    RecordStore::markDeleted(index);
}
