#pragma once
#include "framework/list/ListColumn.h"
#include "core/values/Values.h"

#include <QVariant>
#include <cstdint>
#include <vector>

class DictStore;

// What a pick list does with the array its caller owns, apart from its
// window. The list's store shows the caller's array itself, so every edit
// changes it directly; a modal list keeps a deep copy taken at opening, and
// Cancel (and the close box) puts the copies back into the caller's array
// object, so that the caller holds records equal to those it passed in.
//
// The list's unsaved-changes flag is the store's: opening leaves it as it
// was, edits raise it, Cancel restores what it was before the opening.
class PickListSession {
public:
    explicit PickListSession(DictStore& store) : store_(&store) {}

    // ---- Opening and closing
    void open(const Array& array, bool keepCopy);
    bool isOpen() const { return open_; }
    bool hasCopy() const { return hasCopy_; }
    const Array& orgArray() const { return orgArray_; }
    // This opening changed the array.
    bool changed() const { return changed_; }
    void noteChanged();
    // OK: a list without soft deletion drops the deleted records for good
    // and takes "Changed" and "ChangeSet" from the others; then the array
    // counts as changed when it differs from the copy (always without a copy).
    void ok();
    // Cancel: the copies go back into the caller's array and the Link index
    // is built anew over them; false (nothing changes) without a copy.
    bool cancel();
    void close();

    // ---- Records
    // A new empty record with a new Link at the end; null when the list is full.
    Value newRecord();
    // A copy of record `index` (template copy: no sync keys, a new Link) named "<name> Kopie".
    Value duplicate(int index);
    // Deletes the records (store indices): one with "NoDelete" stays (message
    // with its name), none goes while only `minEntrys` records that are not
    // deleted are left (message once), the others go softly in a list with
    // soft deletion (for good with `hard`). Answers how many went.
    int deleteRecords(const std::vector<int>& indices, int64_t minEntrys, bool hard, const QString& nameKey);

    // ---- Cells
    // Columns whose cells are never typed in: "Pos", "Activ" (a check box),
    // "ChangeTime", and the record's identity "Link", "CreateTime", "Mitarbeiter".
    static bool isReadOnlyColumn(const ListColumn& column);
    // Whether a cell of the record can be typed in: no read-only column, no condition group.
    static bool cellEditable(const ListColumn& column, const Dict& record);
    // Stores an edited cell of record `index` under the column's key (text
    // through the text setter: empty removes it). A check-box click ("Activ")
    // is a choice, not a change of the record; every other edit marks it changed.
    bool setCell(int index, const ListColumn& column, const QVariant& value);

private:
    DictStore* store_;
    bool open_ = false;
    bool hasCopy_ = false;
    bool changed_ = false;
    bool flagBefore_ = false;
    Array orgArray_;
};
