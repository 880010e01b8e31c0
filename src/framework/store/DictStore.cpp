/*
 * Keeps a list's records in one shared array and, when the list as a whole changes, brings the
 * base store's index and side data (the deleted and marked flags) along. Replacing or purging the
 * array ends in reset(). Sorting and dragging build a list of old indices, permute the array by it
 * and hand the same list to recordsReordered(). Flags are read from the side data after ensureAt()
 * has run for the record asked about.
 */
#include "framework/store/DictStore.h"
#include "framework/store/Permute.h"

#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "framework/store/RecordSortKey.h"
#include "framework/store/RecordSortPath.h"
#include "framework/store/SideWork.h"
#include "framework/store/WorkingKeys.h"

#include <QHash>
#include <algorithm>

DictStore::DictStore(QString moduleName, Array records) : RecordStore(std::move(moduleName)), data_(std::move(records))
{
    leaveRoom(data_);
    // Runs in this body because data_ and the overrides of this class, count() among them, cannot
    // be reached while the base constructor runs.
    reset();
}

void DictStore::setData(const Array& records) { setData(records, nullptr); }

void DictStore::setData(const Array& records, PreparedSide* prepared)
{
    data_ = records;
    leaveRoom(data_);
    reset(prepared);
}

Dict DictStore::dict(int index) const
{
    const Value* v = data_.ptrAt(index);
    return v && v->isDict() ? v->toDict() : Dict();
}

int DictStore::indexOfRecord(const Dict& record) const
{
    // The Link only proposes a place. Another dictionary may stand there under the same Link, so
    // identity decides, and the whole list is searched when the proposal fails.
    const int i = indexOfLink(dicLong(record, KEY("Link")));
    if (i >= 0 && dict(i).sameAs(record)) return i;
    for (int k = 0; k < count(); ++k)
        if (dict(k).sameAs(record)) return k;
    return -1;
}

bool DictStore::sameRecord(int index, const Value& identity) const
{
    const Value* v = data_.ptrAt(index);
    return v && v->sameAs(identity);
}

bool DictStore::isDeleted(int index) const
{
    if (!contains(index)) return false;
    ensureAt(index);
    return side().deleted(index);
}

bool DictStore::isMarked(int index) const
{
    if (!contains(index)) return false;
    ensureAt(index);
    return side().marked(index);
}

std::vector<int> DictStore::markedPlaces(const std::vector<int>& indices) const
{
    std::vector<int> places;
    ensureAt(-1);  // the side data as long as the records
    for (size_t p = 0; p < indices.size(); ++p) {
        const int i = indices[p];
        // The answer holds positions within indices, not record indices: {7, 2, 9} with only 9
        // marked gives {2}. The range check has to come before the side data is read.
        if (i >= 0 && i < side().size() && side().marked(i) && isMarked(i)) places.push_back(int(p));
    }
    return places;
}

void DictStore::setMarked(int index, bool marked)
{
    if (!contains(index)) return;
    ensureAt(index);
    side().setMarked(index, marked);
}

void DictStore::clearMarks()
{
    ensureAt(0);
    side().clearMarks();
}

void DictStore::markDeleted(int index)
{
    RecordStore::markDeleted(index);
    side().setDeleted(index, true);
}

int DictStore::purgeOnLoad()
{
    // Without the :: the name would mean this method. The purge works on the array alone, so
    // reset() must follow.
    const int removed = ::purgeOnLoad(data_);
    reset();
    return removed;
}

int DictStore::appendRecord(const Dict& record)
{
    // Changes only the array, as removeRecord() does; index and side data are not touched here.
    data_.append(Value(record));
    return data_.size() - 1;
}

void DictStore::removeRecord(int index) { data_.removeAt(index); }

void DictStore::applyOrder(const std::vector<int>& order)
{
    permuteInPlace(data_.items(), order);
    recordsReordered(order);
}

void DictStore::sortByKey(Key key, bool ascending)
{
    // The inner block ends the path and the sort keys before the records move; only the order
    // outlives it.
    std::vector<int> order;
    {
        const RecordSortPath path = sortPath(key);
        RecordSortKeys keys;
        keys.reserve(count());
        if (!path.isEmpty()) {
            // Read in place for all records at once: no value is copied but the texts.
            keys.addAll(path.findAll(data_.items()));
        } else {
            // No path for this key: sortValue() gives each record's value. One key per record, in
            // list order, is needed because the resulting order refers to the keys by position.
            for (int i = 0; i < count(); ++i) keys.add(sortValue(dict(i), key));
        }
        order = keys.order(ascending);
    }
    applyOrder(order);
}

std::vector<Link> DictStore::moveBlockBefore(const std::vector<Link>& links, Link before)
{
    std::vector<Link> missing;
    const int n = count();
    // The dragged records, in the order given, each once.
    std::vector<int> moved;
    std::vector<uint8_t> isMoved(static_cast<size_t>(n), 0);
    for (Link l : links) {
        const int i = indexOfLink(l);
        if (i < 0) {
            logError(QStringLiteral("Listbox acceptDrop: [data indexOfObjectIdenticalTo:dic] == NSNotFound"));
            missing.push_back(l);
            continue;
        }
        // A Link given twice counts at its first place. Taken twice, its index would stand in
        // order twice, which would then be no permutation.
        if (isMoved[size_t(i)]) continue;
        isMoved[size_t(i)] = 1;
        moved.push_back(i);
    }
    const int target = before != 0 ? indexOfLink(before) : -1;
    // The block goes where the target stood among the records that stay.
    std::vector<int> order;
    order.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // This comes before the test for moved records, so the block keeps its place even when the
        // target is itself dragged. With four records, moved {3, 1} and target 2, order becomes 0,
        // 3, 1, 2.
        if (i == target) order.insert(order.end(), moved.begin(), moved.end());
        if (!isMoved[size_t(i)]) order.push_back(i);
    }
    if (target < 0) order.insert(order.end(), moved.begin(), moved.end());
    permuteInPlace(data_.items(), order);

    int64_t pos = 0;
    for (const Value& v : data_.items()) {
        if (!v.isDict()) continue;
        Dict d = v.toDict();
        // Deleted records keep their old "Pos" and use up no number.
        if (!dicBool(d, KEY("Deleted"))) dicSetLong(d, KEY("Pos"), ++pos);
    }
    recordsReordered(order);
    setListChanged(true);
    if (syncOrder() && ownStation() >= 1) writeOrderRecord();
    return missing;
}

void DictStore::writeOrderRecord()
{
    int index = -1;
    // The first record with an "Order" field is used again. Only a list without one gets a new
    // entry, and if that cannot be made no order is written.
    for (int i = 0; i < count(); ++i)
        if (dict(i).contains(KEY("Order"))) {
            index = i;
            break;
        }
    if (index < 0 && addListEntry(nullptr, true, &index).isNull()) return;
    Dict order = dict(index);
    // Being deleted keeps this record out of the "Pos" numbering in moveBlockBefore().
    dicSetBool(order, KEY("Deleted"), true);
    order.set(KEY("Name"), Value(QStringLiteral("---- Order Tab ----")));
    Array links;
    links.reserve(count());
    // Deleted records and the order record itself are listed too; count() is read after a new
    // entry was added.
    for (int i = 0; i < count(); ++i) links.append(Value::int64(linkAt(i)));
    order.set(KEY("Order"), Value(links));
    setChanged(index);
}

bool DictStore::walkInSlices(int& cursor, uint64_t& generation, int64_t deadline, const std::function<void()>& restart,
                             const std::function<void(const Dict&)>& each) const
{
    // A cursor of 0 means a new walk. A changed generation makes the cursor worthless, so the
    // caller's half-made index is restarted as well.
    if (cursor == 0 || generation != this->generation()) {
        restart();
        cursor = 0;
        generation = this->generation();
    }
    const std::vector<Value>& items = data_.items();
    const int n = int(items.size());
    while (cursor < n) {
        for (const int to = std::min(n, cursor + 512); cursor < to; ++cursor)
            if (const Value& v = items[size_t(cursor)]; v.isDict()) each(v.toDict());
        // The clock is read only between slices, so each call gets on by up to 512 records even
        // when its deadline has passed. With 1300 records it is read at 512 and 1024, not at the
        // end.
        if (cursor < n && SideWork::steadyMicroseconds() >= deadline) return false;
    }
    cursor = 0;
    return true;
}
