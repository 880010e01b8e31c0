/*
 * Runs a pick list's edits on the caller's own array, from opening to OK or Cancel. open hands the
 * array to the store and may keep a deep copy; the record and cell methods then work through the
 * store and raise changed_; ok compares with the copy, cancel puts it back and close drops it. So
 * ok or cancel has to come before close. The store's list flag is kept apart from changed_, since
 * it may have been set before the opening.
 */
#include "framework/picklist/PickListSession.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "framework/store/DictStore.h"

#include <algorithm>

void PickListSession::open(const Array& array, bool keepCopy)
{
    store_->setData(array);
    flagBefore_ = store_->listChanged();
    changed_ = false;
    hasCopy_ = keepCopy;
    // The copy must be deep: records shared with the store would change along with the edits, and
    // neither ok nor cancel would have the old state.
    orgArray_ = keepCopy ? array.deepCopy() : Array();
    open_ = true;
    store_->setListboxIsOpen(true);
}

void PickListSession::noteChanged()
{
    changed_ = true;
    store_->setListChanged(true);
}

void PickListSession::ok()
{
    if (!store_->setDeleteFlag()) {
        std::vector<int> gone;
        for (int i = 0; i < store_->count(); ++i) {
            if (store_->isDeleted(i)) {
                gone.push_back(i);
                continue;
            }
            // r refers to the stored record itself, so removing the keys needs no write-back.
            Dict r = store_->dict(i);
            r.remove(KEY("Changed"));
            r.remove(KEY("ChangeSet"));
        }
        // Removed in one go after the loop, because removal during it would shift the indices
        // still to be visited.
        if (!gone.empty()) store_->removeRecords(gone);
    }
    // The comparison replaces what the edits noted: with a copy, equal content means unchanged.
    changed_ = !hasCopy_ || !(store_->data() == orgArray_);
    store_->setListChanged(flagBefore_ || changed_);
}

bool PickListSession::cancel()
{
    if (!hasCopy_) {
        errBox(QStringLiteral("cancel:orgArray == NULL"));
        return false;
    }
    // The caller's array object is kept; it holds the copies from now on.
    Array data = store_->data();
    // Must come before reset, which builds the Link index over the items now in the array.
    data.items() = orgArray_.items();
    store_->reset();
    changed_ = false;
    store_->setListChanged(flagBefore_);
    return true;
}

void PickListSession::close()
{
    // changed_ stays as it is, so changed() can still be asked after closing.
    orgArray_ = Array();
    hasCopy_ = false;
    open_ = false;
    store_->setListboxIsOpen(false);
}

Value PickListSession::newRecord()
{
    const Value r = store_->addListEntry(nullptr, true);
    if (!r.isNull()) noteChanged();
    return r;
}

Value PickListSession::duplicate(int index)
{
    if (!store_->contains(index)) return Value();
    const Dict source = store_->dict(index);
    const Value r = store_->addListEntry(&source, true);
    if (r.isNull()) return r;
    // copy and r share one record, so the returned r carries the new name.
    Dict copy = r.toDict();
    dicSetString(copy, KEY("Name"), fmt(QStringLiteral("%@ Kopie"), dicString(source, KEY("Name"))));
    store_->setChanged(copy);
    noteChanged();
    return r;
}

int PickListSession::deleteRecords(const std::vector<int>& indices, int64_t minEntrys, bool hard, const QString& nameKey)
{
    const Key name = Key(nameKey.isEmpty() ? QStringLiteral("Name") : nameKey);
    std::vector<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    // A record given twice must be handled only once.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Named by Link: removing one moves the indices of those after it.
    std::vector<Link> links;
    for (int i : sorted)
        if (store_->contains(i)) links.push_back(store_->linkAt(i));
    int deleted = 0;
    bool minimumSaid = false;
    for (size_t k = 0; k < sorted.size(); ++k) {
        const int i = links[k] ? store_->indexOfLink(links[k]) : sorted[k] - deleted;
        if (!store_->contains(i)) continue;
        const Dict r = store_->dict(i);
        if (dicBool(r, KEY("NoDelete"))) {
            errBox(fmt(loc(QStringLiteral("Der Datensatz \"%@\" darf nicht gelöscht werden!")), dicString(r, name)));
            continue;
        }
        // Soft-deleted records are gone for the user: the minimum counts the others.
        if (store_->liveCount() <= minEntrys && !store_->isDeleted(i)) {
            // liveCount is asked anew for each record: with three live, minEntrys 1 and all three
            // given, two go and the third ends here.
            if (!minimumSaid)
                errBox(fmt(loc(minEntrys < 2 ? QStringLiteral("Es muß %ld Datensatz in der Liste bleiben")
                                             : QStringLiteral("Es müssen %ld Datensätze in der Liste bleiben")),
                           minEntrys));
            minimumSaid = true;
            continue;
        }
        if (store_->setDeleteFlag() && !store_->isDeleted(i)) {
            if (!hard) {
                store_->deleteRecord(i);
                ++deleted;
                continue;
            }
            // The other machines never learn of this one: each use is in the protocol.
            logMessage(fmt(QStringLiteral("%@: Datensatz 0x%lX endgültig gelöscht (Alt mit Master)"),
                           store_->moduleName(), store_->linkAt(i)));
        }
        // Reached in lists without soft deletion, with hard, and for records already softly
        // deleted, which a second deletion removes for good.
        store_->removeAt(i);
        ++deleted;
    }
    if (deleted > 0) noteChanged();
    return deleted;
}

bool PickListSession::isReadOnlyColumn(const ListColumn& column)
{
    switch (column.kind) {
    case ListColumn::Kind::Pos:
    case ListColumn::Kind::Activ:
    case ListColumn::Kind::ChangeTime:
    case ListColumn::Kind::Link:
    case ListColumn::Kind::CreateTime:
    case ListColumn::Kind::Mitarbeiter: return true;
    case ListColumn::Kind::Value: return false;
    }
    // A kind outside the enumeration is treated as read-only.
    return true;
}

bool PickListSession::cellEditable(const ListColumn& column, const Dict& record)
{
    return !isReadOnlyColumn(column) && !dicBool(record, KEY("GroupCondition"));
}

bool PickListSession::setCell(int index, const ListColumn& column, const QVariant& value)
{
    if (!store_->contains(index) || !value.isValid() || column.ident.isEmpty()) return false;
    Dict r = store_->dict(index);
    const bool check = column.kind == ListColumn::Kind::Activ;
    if (check) {
        // Stored without asking cellEditable, which would refuse this column; so condition groups
        // can be switched too.
        dicSetLong(r, KEY("Activ"), value.toLongLong());
    } else {
        if (!cellEditable(column, r)) return false;
        // A double also converts to qlonglong, so the whole-number branch excludes it and it keeps
        // its decimals: 2.5 stays 2.5.
        if (value.typeId() == QMetaType::QString) dicSetString(r, column.key, value.toString());
        else if (value.canConvert<qlonglong>() && value.typeId() != QMetaType::Double) dicSetLong(r, column.key, value.toLongLong());
        else dicSetDouble(r, column.key, value.toDouble());
    }
    if (check) {
        changed_ = true;
        store_->setListChanged(true);
    } else {
        store_->setChanged(index);
        changed_ = true;
    }
    return true;
}
