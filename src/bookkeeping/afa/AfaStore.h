#pragma once
#include "bookkeeping/records/AfaRecord.h"
#include "framework/store/TableStore.h"

class Books;

// The depreciation entries (list kind 7, "AfaArray"): the company's fixed
// assets with their net price, VAT rate, purchase day and period in years.
// The record bytes and the dictionary by index are the TableStore's, so a
// reader that knows only TableStore (the reports) reads them too.
class AfaStore : public TableStore {
public:
    explicit AfaStore(Books& books);

    const AfaRecord* record(int index) const;
    AfaRecord* record(int index);

    // Appends an entry: the template's bytes (or zeros) and a copy of the
    // template dictionary without its sync keys. With defaults it is dated
    // today in the main currency, paid from the first money account, at the
    // third rate of the VAT table, in the first money-account group and the
    // first contra-account group, and gets a new Link and is marked changed.
    // Its index, or -1 when the list is full.
    int newAfaRecord(const AfaRecord* tplRec, const Dict* tplDic, bool defaults);
    // "Changed" and "ChangeTime", the list marked changed, queued for the other machines.
    void markAfaChanged(int index);
    // Soft: the deleted bit and "Deleted", marked changed. Hard (or an entry
    // deleted already): removed with its dictionary.
    void removeAfaRecord(int index, bool soft);
    Link nextAfaLink();

    // The VAT of the entry as the list shows it: gross minus net.
    static int64_t vatAmount(const AfaRecord& r);

    // Sort modes: 0 purchase day, 1 "ChangeTime" (then pending sync keys),
    // 2 "Name", 3 net price, 4 VAT amount, 5 years, 6 "Remark". The header's
    // direction byte set means ascending; equal keys by display column, then Link.
    int compareAfa(int a, int b) const;
    void sortAfa(int mode);

    // What the search finds: "Name", "GeldName" and "GegenName", a word within one of them.
    QString searchText(const Dict& record) const override;

private:
    Books& books_;
};
