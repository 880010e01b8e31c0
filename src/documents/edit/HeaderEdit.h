#pragma once
#include "core/values/Values.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktRecord.h"
#include "framework/dialog/RecordEdit.h"
#include "framework/store/Link.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class Documents;

// The largest document, invoice or booking number a record holds.
constexpr int64_t maxHeaderNumber = 2147483647;

// What the header dialog read from its fields. A member that is not set was
// not edited there and leaves the working copy as it is.
struct HeaderInput {
    // Day numbers of the kind dates (0: none).
    std::array<std::optional<uint16_t>, FaktKind::datedCount> kindDates{};
    // The value date and the reminder: the outer optional says whether the
    // field was edited, the inner one holds no date when its box is off.
    std::optional<std::optional<Date>> valuta, remind;
    std::optional<int64_t> faktNr, rechNr, buchNr;
    std::optional<double> rabProz;
    std::optional<int64_t> interval, intervalUnit;
    std::optional<QString> ihrZeichen, unsZeichen, remark, orderId;
    std::optional<RichText> info;
    // FaktBit flags and the FaktBit2 flag lager_add.
    std::optional<bool> gebucht, lagerSub, lagerAdd, erledigt, gedruckt, gefaxt, eMail, autorBez, bagBezahlt;
};

// The working copy of a document's header as its dialog edits it: the
// fixed-size record (`last`) and the document dictionary (through
// RecordEdit, so that attachments made while the dialog is open go into
// record and copy alike). The document is named by its Link and found again
// before every use; nothing reaches the document until store().
class HeaderEdit {
public:
    enum class Stored {
        Written,    // record and dictionary written, the document marked changed
        Unchanged,  // nothing edited: nothing written, nothing marked
        Stay,       // a number check or the size question keeps the dialog open
        Gone,       // the document is no longer in the table (said)
    };
    enum class KindToggle { Set, Cleared, Refused };

    // The document at the index; false when there is none.
    bool begin(Documents& docs, int fPos);
    bool hasDocument() const { return docs_ != nullptr; }
    Documents& docs() const { return *docs_; }
    Link link() const { return link_; }
    // The document's place in the table now; -1 when it is gone.
    int index() const;

    FaktRecord& last() { return last_; }
    const FaktRecord& last() const { return last_; }
    const FaktRecord& opened() const { return opened_; }
    RecordEdit& dictEdit() { return dict_; }
    Dict& working() { return dict_.working(); }
    const Dict& working() const { return dict_.working(); }

    // The kind's check box: a set date is cleared, an unset one becomes
    // `today`. The kinds with an invoice number (reminders, dunning letters
    // and, with "GutschriftRechNr", credit notes) take a date only when the
    // document has one; else "||Bitte den Status im Formular-Fenster umstellen".
    KindToggle toggleKind(int kind, uint16_t today);
    // Value date switched on: the due day of the stored document without cash
    // discount, today when it has none. Switched off it goes from the copy.
    std::optional<Date> valutaProposal() const;
    void clearValuta();

    // The fields into the copy. Only values that differ are written; the kind
    // rises to the highest kind that got a date here and never falls.
    void readFields(const HeaderInput& in);

    // Something differs from the opening (record or dictionary).
    bool edited() const;

    // The number checks: 0 accepted, 1 refused (the message was shown).
    int checkNumbers() const;

    // OK, Next, Previous: checks, asks about the size, writes. See Stored.
    Stored store();
    // Cancel: nothing is written (attachments already made stay).
    void cancel() {}
    // The dialog closes: what the document's own window set ("OpenDialog") is restored.
    void end();

private:
    bool checkFaktNr(const FaktRecord& stored) const;
    bool checkRechNr(const FaktRecord& stored) const;
    // The documents hear that the dialog is open, so that their deferred re-sort waits.
    void noteOpen(bool open);

    Documents* docs_ = nullptr;
    bool noted_ = false;
    Link link_ = 0;
    FaktRecord last_{};
    FaktRecord opened_{};
    RecordEdit dict_;
    std::optional<Value> openDialog_;
};

// The year an invoice number of the record is checked in: that of the
// credit-note date for a credit note, else of the invoice date or the
// kind-11 date; of today when the record has none of them.
int headerRechNrYear(const FaktRecord& rec);
