#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <QString>

class RecordStore;

// The record an edit dialog works on. The dialog edits a working copy; the
// record itself (found again by its Link in its store, so that a store that
// sorted or replaced it meanwhile still finds the right one) is written only
// when the dialog stores: OK, Next, Previous, "Sichern" of a close question.
// Cancel and the close box leave it as it was.
//
// When the record changed underneath while the dialog was open (a record
// received from another machine, a timer), storing asks whether the input
// is to overwrite the newer version; "Abbrechen" keeps the newer one and
// nothing is written. A record deleted meanwhile is not written either.
class RecordEdit {
public:
    enum class Stored {
        Written,    // the working copy went into the record, which is marked changed
        Unchanged,  // nothing was edited (or there is no record): nothing to write
        KeptNewer,  // the record changed underneath and the user kept that version
        Gone,       // the record was removed or deleted meanwhile (a message said so)
    };

    // No record: a dialog that edits none (the small questions, settings panes).
    void clear();
    // The record with the Link in the store; false (and no record) when there is none.
    bool begin(RecordStore& store, Link link);
    // A dictionary outside a store (a group the caller holds, a settings dictionary).
    void beginDict(const Dict& target);

    bool hasRecord() const { return has_; }
    RecordStore* store() const { return store_; }
    Link link() const { return link_; }
    // The working copy the dialog's fields read and write (aktDic).
    Dict& working() { return working_; }
    const Dict& working() const { return working_; }
    // The record as it was when the dialog opened or last stored (orgDic).
    const Dict& original() const { return original_; }

    // The record itself as it is now; null when it is gone.
    Value target() const;
    // The working copy differs from what the dialog opened with.
    bool edited() const;
    // The record differs from what the dialog opened with.
    bool changedUnderneath() const;

    // Writes the working copy into the record (see above). `nameKey` names
    // the record in the question ("Name" when empty).
    Stored store(const QString& nameKey = QString());

    // The dialog closes: the record loses "OpenDialog" and "WasRemind", and an
    // empty "AnhangArray" goes from record and working copy.
    void end();

    // Whether two records hold the same data: the keys of the record's life in
    // the program (working keys, sync bookkeeping, change stamps) do not count.
    static bool sameData(const Dict& a, const Dict& b);
    // Takes the data of `from` into `into`, which keeps the keys of its life.
    static void writeData(Dict& into, const Dict& from);

private:
    int targetIndex() const;

    bool has_ = false;
    RecordStore* store_ = nullptr;
    Link link_ = 0;
    Dict fixed_;  // the target when it is no store's record
    Dict working_;
    Dict original_;
};
