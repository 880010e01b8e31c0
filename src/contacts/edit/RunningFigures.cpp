/*
 * Merges the record's present figures into the working copy and restarts the edit when nothing
 * else in the record has changed.
 */
#include "contacts/edit/RunningFigures.h"

#include "framework/dialog/RecordEdit.h"

#include <utility>

void followRunningFigures(RecordEdit& edit, const std::vector<Key>& figures)
{
    RecordStore* store = std::as_const(edit).store();
    if (!edit.hasRecord() || !store) return;
    const Value t = edit.target();
    if (!t.isDict()) return;
    const Dict target = t.toDict();
    Dict& working = edit.working();
    const Dict& original = edit.original();
    // These copies lose the figures below, so comparing them shows whether anything else changed.
    Dict targetRest = target.deepCopy(), originalRest = original.deepCopy();
    for (const Key k : figures) {
        targetRest.remove(k);
        originalRest.remove(k);
        if (!(working.value(k) == original.value(k))) continue;  // the user changed it
        const Value now = target.value(k);
        // A figure the record no longer has is removed, not stored as null.
        if (now.isNull()) working.remove(k);
        else working.set(k, now.deepCopy());
    }
    if (RecordEdit::sameData(target, original) || !RecordEdit::sameData(targetRest, originalRest)) return;
    // Kept aside because begin() starts the edit anew from the record; the merged values and the
    // user's edits are written back afterwards.
    const Dict mine = working.deepCopy();
    if (!edit.begin(*store, edit.link())) return;
    RecordEdit::writeData(edit.working(), mine);
}
