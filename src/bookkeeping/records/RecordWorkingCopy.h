#pragma once
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/values/Values.h"
#include "framework/dialog/RecordEdit.h"
#include "framework/store/Link.h"
#include "framework/store/RecordStore.h"

#include <cstring>

// A dialog's working copy of one fixed-size record: its bytes (`last`) and a
// copy of its dictionary. The record is found again by its Link whenever it
// is read or written, so a sort, a drag or a received record while the dialog
// is open moves nothing under it. Meanwhile it carries "OpenDialog", which
// holds the sync back.
template <class Record>
class RecordWorkingCopy {
public:
    bool isOpen() const { return link_ != 0; }
    Link link() const { return link_; }
    bool newEntry() const { return newEntry_; }

    Record& last() { return last_; }
    const Record& last() const { return last_; }
    Dict& dic() { return working_; }
    const Dict& dic() const { return working_; }

protected:
    // Opens on the record at the index of the store; false when there is none.
    bool openIn(RecordStore& store, const Record* record, int index, bool newEntry)
    {
        if (!record || store.linkAt(index) == 0) return false;
        link_ = store.linkAt(index);
        newEntry_ = newEntry;
        last_ = opened_ = *record;
        Dict live = store.dict(index);
        live.remove(KEY("OpenDialog"));
        original_ = live.deepCopy();
        working_ = live.deepCopy();
        dicSetLong(live, KEY("OpenDialog"), 1);
        return true;
    }
    // Gives the record back to the sync.
    void closeIn(RecordStore& store)
    {
        if (const int i = link_ != 0 ? store.indexOfLink(link_) : -1; i >= 0) store.dict(i).remove(KEY("OpenDialog"));
        link_ = 0;
        newEntry_ = false;
    }
    // Whether the bytes or the dictionary differ from what was opened; the
    // display column and the mark are the list's, not the record's.
    bool bytesOrDataChanged() const
    {
        Record a = last_, b = opened_;
        a.disp = b.disp = 0;
        a.bit = uint16_t(a.bit & ~recordMark);
        b.bit = uint16_t(b.bit & ~recordMark);
        return std::memcmp(&a, &b, sizeof a) != 0 || !RecordEdit::sameData(working_, original_);
    }

    Link link_ = 0;
    bool newEntry_ = false;
    Record last_{};
    Record opened_{};
    Dict working_;
    Dict original_;
};
