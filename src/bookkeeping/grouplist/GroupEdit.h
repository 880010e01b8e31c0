#pragma once
#include "bookkeeping/records/ProfitRecord.h"
#include "core/values/Values.h"
#include "bookkeeping/records/RecordWorkingCopy.h"
#include "framework/store/Link.h"

#include <QString>

class Books;

// The group dialog's working copy of one account group: the record bytes
// (`last`) and a copy of its dictionary. The group itself is found again by
// its Link whenever it is read or written, so a re-sort or a drag while the
// dialog is open moves nothing under it. While it is open the group carries
// "OpenDialog", and the other machines leave it alone.
class GroupEdit : public RecordWorkingCopy<ProfitRecord> {
public:
    explicit GroupEdit(Books& books) : books_(books) {}

    // Opens on the group at the index; false when there is none.
    bool open(int index, bool newEntry);
    // The group's index now, or -1 when it is gone.
    int index() const;


    // The fields of the dialog.
    void setName(const QString& name);
    void setBemerk(const QString& text);
    void setInaktiv(bool on);
    void setIgnore(bool on);
    void setNummer(int32_t nr) { last_.nr = nr; }
    void setGeld(bool on) { last_.geld = on ? 1 : 0; }

    // A group needs a number, and one no other group that is not deleted has.
    enum class Check { Ok, NumberMissing, NumberExists };
    Check check() const;
    static QString checkMessage(Check c);
    // Whether the record or its dictionary differ from what was opened.
    bool changed() const;
    // Writes a changed copy back: a deleted group is restored, the group marked
    // changed and sorted into its place. False when nothing changed (nothing
    // written, a deleted group stays deleted).
    bool store();
    // Cancel: a new group is removed for good; an existing one stays as it was.
    void cancel();
    // The dialog closes: "OpenDialog" goes.
    void close();

private:
    Books& books_;
};
