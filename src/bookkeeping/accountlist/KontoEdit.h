#pragma once
#include "bookkeeping/records/KontoRecord.h"
#include "core/values/Values.h"
#include "bookkeeping/records/RecordWorkingCopy.h"
#include "framework/store/Link.h"

#include <QString>
#include <cstdint>

class Books;

// The account dialog's working copy of one account: the record bytes
// (`last`) and a copy of its dictionary, found again by Link, so a sort
// while the dialog is open moves nothing under it. While it is open the
// account carries "OpenDialog" (the other machines' copies wait).
class KontoEdit : private RecordWorkingCopy<KontoRecord> {
public:
    using RecordWorkingCopy::isOpen;
    using RecordWorkingCopy::link;
    using RecordWorkingCopy::newEntry;
    // Read only: the dialog changes the account through ok.
    const KontoRecord& last() const { return last_; }
    const Dict& dic() const { return working_; }
    explicit KontoEdit(Books& books) : books_(books) {}

    bool open(int index, bool newEntry);
    int index() const;
    // The pure input-VAT account: its name, group, VAT and private share stay as they are.
    bool fixedAccount() const;
    bool money() const { return (last_.b & kontoGeldkto) != 0; }


    // What the dialog's fields hold.
    struct Fields {
        QString name, abk;
        int64_t nr = 0;
        Link groupLink = 0;
        int64_t anfang = 0;  // cents, in the currency anfEuro names
        bool anfEuro = true;
        int privProz = 0;    // hundredths of a percent
        int vatSlot = 0;
        bool privatGeld = false, einnahme = false;
        bool hide = false, ignore = false, inaktiv = false;
        QString wkn;
        double fondAnteile = 0;
        QString bemerk;
        QString info;
        bool infoEdited = false;  // an info text the fields did not change keeps its attributes
    };
    Fields fields() const;

    enum class OkResult { Stored, Unchanged, NumberMissing, NumberExists };
    // Takes the fields; the number must be given and not held by another
    // account that is not deleted. A change (or a deleted account, which
    // storing restores) is written back and marked changed, the totals follow.
    OkResult ok(const Fields& f);
    // A new account is removed for good; an existing one stays as it was.
    void cancel();
    // "OpenDialog" goes.
    void close();

private:
    bool changed() const;

    Books& books_;
};
