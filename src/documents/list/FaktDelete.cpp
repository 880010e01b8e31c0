/*
 * Deletes one document, either by marking it as deleted or by taking its row out of the table.
 * Closing its editor and clearing its mark come first in both cases.
 */
#include "documents/list/FaktDelete.h"

#include "core/access/RecordAccess.h"
#include "core/neighbours/SyncServices.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"

bool deleteFaktRecord(Documents& docs, int index, bool soft)
{
    FaktRecord* r = docs.record(index);
    if (!r) return false;
    Dict d = docs.dict(index);
    if (d.contains(KEY("OpenDialog"))) documentWindows().closeEditor(d);
    // Fetched again, since closing the editor may change the table and leave the earlier pointer
    // stale.
    r = docs.record(index);
    r->bit = uint16_t(r->bit & ~recordMark);
    docs.store().setMarked(index, false);
    if (soft && !dicBool(d, KEY("Deleted"))) {
        r->bit = uint16_t(r->bit | recordDeleted);
        dicSetBool(d, KEY("Deleted"), true);
        markFakturChanged(docs, d);
        return true;
    }
    syncServices().clearChangeSet(d);
    docs.store().removeAt(index);
    // Has to follow the removal, which shifts the rows behind it.
    documentWindows().renumberOpenFPos();
    return false;
}
