#pragma once
#include "bookkeeping/accounts/LinkLookup.h"
#include "bookkeeping/records/KontoRecord.h"
#include "framework/store/TableStore.h"

#include <QString>
#include <vector>

class Books;

// The chart of accounts (list kind 5, "KontoArray"). A booking names its
// money and contra account by Link; lookups by Link answer -1 for a Link no
// account has, and each caller decides what that means.
class AccountStore : public TableStore {
public:
    explicit AccountStore(Books& books);

    const KontoRecord* record(int index) const;
    KontoRecord* record(int index);
    void attach(const Array& dicts) { setDicts(dicts); }

    // ---- Store operations
    // Appends an account: a copy of the template, or a zeroed one at the end
    // of the user's order in the main currency. withLink gives it a new Link
    // and "CreateTime" and marks it changed. Its index, or -1 when the list is full.
    int newKontoEntry(const KontoRecord* tplRec, const Dict* tplDic, bool withLink);
    Link nextKontoLink();
    void markKontoChanged(int index);
    void deleteKontoEntry(int index, bool soft);
    // Moves a record and numbers the user's order again; a target outside the list does nothing.
    void moveKontoEntry(int from, int to);
    void sortKonten(int sortCode);
    // -1, 0 or 1 under the list's sort code; equal values by display column, then Link.
    int compareKonto(int a, int b) const;

    // ---- Lookups
    // The first account with the Link, deleted ones included; -1 when none
    // (unless quiet, a box with the Master or Debug switch).
    int findKontoByLink(Link link, bool quiet) const;
    // From the end: an account not deleted with the number, not `except`; -1 (with warn a box).
    int findKontoByNr(int32_t number, bool warn, int except) const;
    // The first visible account not deleted of the kind (0 money, 1 contra,
    // 2 income, 3 expense: a contra account that is not income); else the
    // first account's Link; 0 for an empty list.
    Link findKontoLinkByKind(int kind) const;
    bool kontoVisible(const KontoRecord& r, bool checkInaktiv) const;
    QString kontoLabel(int index) const;
    // The opening balance in the main currency.
    int64_t kontoAnfang(int index) const;
    // The account the chart marks as the pure input-VAT account ("VorsteuerKonto"), or -1.
    int inputVatAccount() const;
    bool isInputVatAccount(int index) const;
    // Link -> index over the records' own Links, kept with the table.
    const LinkLookup& lookup() const;

    // The groups an account of the kind may join, for a pop-up: titles
    // "%02ld %@" (number, name) and group indices in list order; position
    // receives the entry of the group with the Link (0 when none).
    struct GroupChoice {
        QString title;
        int groupIndex;
    };
    std::vector<GroupChoice> fillGruppePopup(bool moneyGroups, Link selected, int* position) const;

    // The default chart of an empty chart and empty group list: 31 accounts
    // and 2 groups with the same Links on every station. False when either list has records.
    bool createDefaultKonten();

private:
    Books& books_;
    mutable LinkLookup lookup_;
};

// Whether an account dictionary is the chart's input-VAT account.
bool isVorsteuerKonto(const Dict& d);
