#pragma once
#include "bookkeeping/accounts/LinkLookup.h"
#include "bookkeeping/records/ProfitRecord.h"
#include "framework/store/TableStore.h"

class Books;

// The account groups (list kind 6, "ProfitArray"): money-account groups
// give assets and liabilities, contra-account groups the profit statement.
class AccountGroupStore : public TableStore {
public:
    explicit AccountGroupStore(Books& books);

    const ProfitRecord* record(int index) const;
    ProfitRecord* record(int index);
    void attach(const Array& dicts) { setDicts(dicts); }

    // A zeroed group, or a copy of the template; withLink gives it a new Link
    // and marks it changed. Its index, or -1 when the list is full.
    int newProfitEntry(const ProfitRecord* tplRec, const Dict* tplDic, bool withLink);
    Link nextProfitLink();
    void markProfitChanged(int index);
    void deleteProfitEntry(int index, bool soft);
    void moveProfitEntry(int from, int to);
    void sortProfit(int sortCode);
    // -1, 0 or 1 under the list's sort code (direction byte set = ascending);
    // equal values by display column, then Link.
    int compareProfit(int a, int b) const;

    // The first group not deleted with the Link; 0 for Link 0 (no group), so a
    // caller that means "no group" tests the Link itself; the default for a
    // Link no group has (then, with Master or Debug, a box).
    int findGruppeByLink(Link link, int def) const;
    int findProfitByNr(int32_t number, bool warn, int except) const;

private:
    const LinkLookup& lookup() const;

    Books& books_;
    mutable LinkLookup lookup_;
};
