#pragma once
#include "bookkeeping/records/AfaRecord.h"
#include "core/values/Values.h"
#include "bookkeeping/records/RecordWorkingCopy.h"
#include "framework/store/Link.h"

#include <QString>
#include <cstdint>
#include <vector>

class Books;

// The depreciation dialog's working copy of one entry: the record bytes and
// a copy of its dictionary, net, gross and VAT kept in step in exact cents,
// the accounts and groups it offers, the checks and the write-back. The
// entry is found again by its Link whenever it is read or written, so a sort
// or a received record while the dialog is open moves nothing under it.
class AfaEdit : public RecordWorkingCopy<AfaRecord> {
public:
    explicit AfaEdit(Books& books) : books_(books) {}

    // Opens on the entry at the index; false when there is none. Its
    // dictionary gets "OpenDialog" while it is open, which holds the sync back.
    bool open(int index, bool newEntry);
    // The entry's index now, or -1 when it is gone.
    int index() const;


    // ---- Amounts (cents; rates in hundredths of a percent). Net is what is
    // kept; the gross and the VAT are always worked out from it.
    int64_t netto() const { return last_.nettopreis; }
    int64_t brutto() const;
    int64_t mwstBetrag() const { return brutto() - netto(); }
    void setNetto(int64_t cents) { last_.nettopreis = cents; }
    void setBrutto(int64_t cents);
    void setMwst(int rate) { last_.mwst = int16_t(rate); }

    // ---- What the pop-ups offer (account and group indices; a pop-up names them by Link)
    // The money accounts not deleted that the accounts list shows; a new
    // entry leaves out the inactive ones as well.
    std::vector<int> payingAccounts() const;
    // Money-account groups or contra-account groups not deleted, in list order.
    std::vector<int> groups(bool money) const;

    // ---- Storing
    // What the dialog's fields hold.
    struct Fields {
        QString name, remark, geldName, gegenName;
        int64_t jahre = 0;
        uint16_t kaufdatum = 0;
        bool euro = true;
        // The paying account and the two groups by Link; 0 leaves the entry's.
        int32_t vonKontoLink = 0, geldGruppeLink = 0, gegenGruppeLink = 0;
    };
    // Takes the fields into the copy and checks them in the dialog's order;
    // the message of the first that fails ("|Beschreibung fehlt", ...), empty when all hold.
    QString take(const Fields& f);
    // Whether the copy differs from what was opened (or the entry is deleted).
    bool changed() const;
    // Writes the copy back (a deleted entry restored) and marks it changed;
    // false when nothing changed, and then nothing is written or queued.
    bool store();
    // Cancel: a new entry is removed for good; an existing one stays as it was.
    void cancel();
    // The dialog closes: "OpenDialog" goes.
    void close();

private:
    Books& books_;
};

// The years the dialog keeps: at most 20.
constexpr int64_t afaMaxJahre = 20;
