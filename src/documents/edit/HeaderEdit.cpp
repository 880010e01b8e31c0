/*
 * Holds a detached copy of one document's header while its dialog is open, and merges the changes
 * back on request. begin() takes two copies of the fixed-size record, one to edit and one as the
 * baseline, and opens a working dictionary; readFields() and toggleKind() change the working side.
 * store() then checks the numbers against the other documents, asks about the size, writes the
 * dictionary first and the record after it, and takes a new baseline. Since places in the table
 * can shift, the document is looked up by its link again between steps. end() must follow begin()
 * so that the open-dialog notice is withdrawn.
 */
#include "documents/edit/HeaderEdit.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/archive/Archive.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/FormArtkl.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/numbering/FaktNumbering.h"
#include "documents/store/Documents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// A record is too large to travel between the machines above this size.
constexpr int64_t syncSizeLimit = 2000000;

// Day 0 means no date and gives year 0, so an undated kind doesn't match a real year in the
// comparisons below.
int yearOf(uint16_t day) { return day == 0 ? 0 : yearOfDayNumber(day); }
bool creditNotesNumbered() { return prefBool(KEY("GutschriftRechNr"), false); }

// The candidate's place now, when it is still the record it was told to be; -1 else.
int placeOf(const DocumentStore& store, const FaktNumbers::Candidate& c)
{
    // The index is tried first because it is quick, but it counts only if link and dictionary both
    // still match. Otherwise the link is searched, and the dictionary is compared again at the
    // place found.
    const FaktRecord* r = store.record(c.index);
    if (r && uint32_t(r->f_link) == uint64_t(c.link) && store.holdsAt(c.index, c.dict)) return c.index;
    const int i = store.indexOfLink(c.link);
    return i >= 0 && store.holdsAt(i, c.dict) ? i : -1;
}

// The invoice number of the record counts for the year (the dialog's rule,
// with the kind-11 date as the numbering counts it).
bool rechNrCountsIn(const FaktRecord& r, int year, bool withCredit)
{
    return yearOf(r.dateOld[FaktKind::rechnung]) == year || yearOf(r.dateOld[FaktKind::kind12]) == year
        || (withCredit && yearOf(r.dateOld[FaktKind::gutschrift]) == year);
}

// Compares whole minutes, not a distance: seconds 60 and 119 are the same minute, 119 and 120 are
// not. A reminder that differs just in its seconds therefore keeps its stored value.
bool sameMinute(const Date& a, const Date& b)
{
    return std::floor(a.secondsSince2001 / 60) == std::floor(b.secondsSince2001 / 60);
}

// An empty optional leaves the bit as it is; false clears it.
void setFlag(FaktRecord& r, uint16_t bit, const std::optional<bool>& on)
{
    if (on) r.set(bit, *on);
}

// A text field's value into the copy when it differs; empty removes the key.
void takeText(Dict& d, Key k, const std::optional<QString>& text)
{
    if (!text) return;
    // The comparison needs the stored form, with bars for line breaks; otherwise an untouched text
    // of several lines would look edited.
    const QString stored = lineBreaksToBars(*text);
    if (stored == dicString(d, k)) return;
    dicSetString(d, k, stored);
}

void takeLong(Dict& d, Key k, const std::optional<int64_t>& v)
{
    if (v && *v != dicLong(d, k)) dicSetLong(d, k, *v);
}
} // namespace

int headerRechNrYear(const FaktRecord& rec)
{
    uint16_t day = 0;
    // A credit note without its own date goes straight to today's year, even if it carries an
    // invoice date.
    if (rec.fStatus == FaktKind::gutschrift) day = rec.dateOld[FaktKind::gutschrift];
    else day = rec.dateOld[FaktKind::rechnung] != 0 ? rec.dateOld[FaktKind::rechnung] : rec.dateOld[FaktKind::kind12];
    return yearOfDayNumber(day != 0 ? day : todayDayNumber());
}

bool HeaderEdit::begin(Documents& docs, int fPos)
{
    // Must come before docs_ is cleared: noteOpen() does nothing without documents, and a notice
    // from an earlier begin() would stay standing.
    noteOpen(false);
    docs_ = nullptr;
    link_ = 0;
    openDialog_.reset();
    const FaktRecord* r = docs.record(fPos);
    if (!r) return false;
    link_ = Link(uint32_t(r->f_link));
    // docs_ is set only after this succeeds, so after a failure hasDocument() is false and store()
    // and end() do nothing.
    if (!dict_.begin(docs.store(), link_)) return false;
    docs_ = &docs;
    last_ = *r;
    opened_ = *r;
    const Dict d = docs.dict(fPos);
    if (const Value* v = d.find(KEY("OpenDialog"))) openDialog_ = *v;
    noteOpen(true);
    return true;
}

void HeaderEdit::noteOpen(bool open)
{
    // Reports changes of state only, so repeated calls with the same value don't reach the
    // documents twice.
    if (open == noted_ || !docs_) return;
    noted_ = open;
    docs_->noteEditDialog(open);
}

int HeaderEdit::index() const { return docs_ ? docs_->store().indexOfLink(link_) : -1; }

HeaderEdit::KindToggle HeaderEdit::toggleKind(int kind, uint16_t today)
{
    if (kind < 0 || kind >= FaktKind::datedCount) return KindToggle::Refused;
    uint16_t& day = last_.dateOld[kind];
    if (day != 0) {
        day = 0;
        return KindToggle::Cleared;
    }
    // The number is looked for in the working record, so one typed but not yet stored is enough
    // once readFields() has taken it. Clearing a date above needs no number.
    if (kindHasRechNr(kind) && last_.fRech_nr() == 0) {
        errBox(QStringLiteral("||Bitte den Status im Formular-Fenster umstellen"));
        return KindToggle::Refused;
    }
    day = today;
    return KindToggle::Set;
}

std::optional<Date> HeaderEdit::valutaProposal() const
{
    const int i = index();
    // A due day that doesn't fit a day number is passed over, and today is proposed instead.
    if (i >= 0)
        if (std::optional<int64_t> due = faelligDate(docs_->dict(i), *docs_->record(i), false); due && dayNumberFits(*due))
            return dateOfDayNumber(*due);
    return dateOfDayNumber(todayDayNumber());
}

void HeaderEdit::clearValuta() { working().remove(KEY("ValutaDate")); }

void HeaderEdit::readFields(const HeaderInput& in)
{
    Dict& d = working();
    // Days are compared, so a different time on the same day doesn't rewrite the value. The key's
    // presence is tested separately, since a missing date has to be written whatever the
    // comparison would give.
    if (in.valuta) {
        if (!*in.valuta) d.remove(KEY("ValutaDate"));
        else if (!d.contains(KEY("ValutaDate"))
                 || dayNumberOfDate(dicDate(d, KEY("ValutaDate"))) != dayNumberOfDate(**in.valuta))
            dicSetDate(d, KEY("ValutaDate"), **in.valuta);
    }
    if (in.remind) {
        if (!*in.remind) d.remove(KEY("RemindTime"));
        else if (!d.contains(KEY("RemindTime")) || !sameMinute(dicDate(d, KEY("RemindTime")), **in.remind))
            dicSetDate(d, KEY("RemindTime"), **in.remind);
    }
    // The dates go in before the kind is raised, because that step compares them with the
    // baseline. It runs upwards: with kind 4 and new dates at 5 and 7, the kind becomes 5, then 7.
    // A new date at 5 leaves kind 7 alone, and a cleared date lowers nothing.
    for (int k = 0; k < FaktKind::datedCount; ++k)
        if (in.kindDates[size_t(k)]) last_.dateOld[k] = *in.kindDates[size_t(k)];
    // The kind rises to the highest kind dated here; a date the record
    // already had does not move it (its kind may have been set back by hand).
    for (int k = 0; k < FaktKind::datedCount; ++k)
        if (last_.dateOld[k] != 0 && last_.dateOld[k] != opened_.dateOld[k] && last_.fStatus < k)
            last_.fStatus = uint16_t(k);
    // Clamped before narrowing to 32 bits: 3000000000 becomes 2147483647 and -5 becomes 0, which
    // the checks treat as no number.
    if (in.faktNr) last_.fFakt_nr = int32_t(std::clamp<int64_t>(*in.faktNr, 0, maxHeaderNumber));
    if (in.rechNr) last_.setFRech_nr(int32_t(std::clamp<int64_t>(*in.rechNr, 0, maxHeaderNumber)));
    if (in.buchNr) last_.fBuch_nr = int32_t(std::clamp<int64_t>(*in.buchNr, 0, maxHeaderNumber));
    // The tolerance keeps rounding in the field's conversion from counting as an edit.
    if (in.rabProz && std::fabs(*in.rabProz - dicDouble(d, KEY("RabProz"))) > 1e-9)
        dicSetDouble(d, KEY("RabProz"), *in.rabProz);
    takeLong(d, KEY("FaktInterval"), in.interval);
    takeLong(d, KEY("FaktIntervalUnit"), in.intervalUnit);
    takeText(d, KEY("FaktIhrZeichen"), in.ihrZeichen);
    takeText(d, KEY("FaktUnsZeichen"), in.unsZeichen);
    takeText(d, KEY("Remark"), in.remark);
    takeText(d, KEY("OrderId"), in.orderId);
    // Emptiness is judged by the text alone; formatting without text removes the key.
    if (in.info) {
        if (in.info->text().isEmpty()) d.remove(KEY("Info"));
        else dicSetValueChanged(d, KEY("Info"), Value(*in.info));
    }
    setFlag(last_, FaktBit::gebucht, in.gebucht);
    setFlag(last_, FaktBit::lager_sub, in.lagerSub);
    setFlag(last_, FaktBit::erledigt, in.erledigt);
    setFlag(last_, FaktBit::gedruckt, in.gedruckt);
    setFlag(last_, FaktBit::gefaxt, in.gefaxt);
    setFlag(last_, FaktBit::e_mail, in.eMail);
    setFlag(last_, FaktBit::autor_bez, in.autorBez);
    setFlag(last_, FaktBit::BAG_bezahlt, in.bagBezahlt);
    if (in.lagerAdd) last_.set2(FaktBit2::lager_add, *in.lagerAdd);
}

bool HeaderEdit::edited() const
{
    // Compares with the state at opening, so a value changed and then changed back doesn't count
    // as an edit.
    return std::memcmp(&last_, &opened_, sizeof(FaktRecord)) != 0 || dict_.edited();
}

// The number and year under test come from the working record; `self` is the record as stored,
// which is what the kept numbers reflect.
bool HeaderEdit::checkFaktNr(const FaktRecord& self) const
{
    const int32_t nr = last_.fFakt_nr;
    if (nr == 0) return true;
    const DocumentStore& store = docs_->store();
    const FaktNumbers& numbers = store.numbers();
    const int year = faktYear(last_);
    const bool currentYear = year == yearOfDayNumber(todayDayNumber());
    const int own = index();
    // Deleted documents don't block a number. This test also guards against a null record, so it
    // has to come before the number is read.
    auto other = [&](int i) {
        const FaktRecord* r = store.record(i);
        return i != own && r && !r->isDeleted() && faktYear(*r) == year;
    };
    bool duplicate = false;
    // The first pass takes the candidates of the year, the second those listed under year 0, the
    // undated ones. The second runs only for the current year.
    for (int undated = 0; undated < (currentYear ? 2 : 1) && !duplicate; ++undated)
        for (const FaktNumbers::Candidate& c : numbers.withFaktNr(nr, undated ? 0 : year)) {
            const int i = placeOf(store, c);
            if (i >= 0 && other(i) && store.record(i)->fFakt_nr == nr) duplicate = true;
        }
    if (!duplicate) return true;
    // The highest number of the year among the other documents; the kept
    // numbers answer it unless this document holds the highest itself.
    int64_t highest = 0;
    if (const NumbersInUse* s = numbers.faktNrs(year)) highest = s->highest();
    if (currentYear) highest = std::max(highest, numbers.undatedFaktNrs().highest());
    // Example: this document is stored with 120 and the user types 100, which is taken. The kept
    // highest is its own 120, so the table is searched and the message names the highest of the
    // others, say 118.
    if (!self.isDeleted() && self.fFakt_nr == highest && faktYear(self) == year) {
        highest = 0;
        for (int i = 0; i < store.count(); ++i)
            if (other(i)) highest = std::max<int64_t>(highest, store.record(i)->fFakt_nr);
    }
    errBox(fmt(QStringLiteral("|Fakturierungsnummer %ld existiert schon!||Höchste vergebene Nr. im Jahr %ld = %ld"),
               int64_t(nr), int64_t(year), highest));
    return false;
}

bool HeaderEdit::checkRechNr(const FaktRecord& self) const
{
    const int32_t nr = last_.fRech_nr();
    if (nr == 0) return true;
    const bool withCredit = creditNotesNumbered();
    // With credit-note numbering off, a credit note's number is not compared at all.
    if (last_.fStatus == FaktKind::gutschrift && !withCredit) return true;
    const DocumentStore& store = docs_->store();
    const FaktNumbers& numbers = store.numbers();
    const int year = headerRechNrYear(last_);
    const int own = index();
    auto other = [&](int i) {
        const FaktRecord* r = store.record(i);
        return i != own && r && !r->isDeleted() && rechNrCountsIn(*r, year, withCredit);
    };
    bool duplicate = false;
    for (const FaktNumbers::Candidate& c : numbers.withRechNr(nr, year)) {
        const int i = placeOf(store, c);
        if (i >= 0 && other(i) && store.record(i)->fRech_nr() == nr) duplicate = true;
    }
    // Documents are listed by their invoice and credit-note years only; one
    // counting by its kind-11 date (rare) is looked for in the table.
    const NumbersInUse* kind12 = numbers.rechNrs(FaktNumbers::RechSlot::Kind12, year);
    // The set of numbers is asked first, so the whole table is searched only when the number
    // occurs there. The hit may be this document itself, which the search leaves out.
    if (!duplicate && kind12 && kind12->contains(nr))
        for (int i = 0; i < store.count() && !duplicate; ++i)
            if (other(i) && store.record(i)->fRech_nr() == nr) duplicate = true;
    if (!duplicate) return true;
    using S = FaktNumbers::RechSlot;
    int64_t highest = 0;
    for (S slot : {S::Rechnung, S::Kind12, S::Gutschrift}) {
        // Credit-note numbers are left out of the highest under the same setting that leaves them
        // out of the duplicate test.
        if (slot == S::Gutschrift && !withCredit) continue;
        if (const NumbersInUse* s = numbers.rechNrs(slot, year)) highest = std::max(highest, s->highest());
    }
    // The stored record's own number must not be reported as taken by others, so here too the
    // maximum is formed again without it.
    if (!self.isDeleted() && self.fRech_nr() == highest && rechNrCountsIn(self, year, withCredit)) {
        highest = 0;
        for (int i = 0; i < store.count(); ++i)
            if (other(i)) highest = std::max<int64_t>(highest, store.record(i)->fRech_nr());
    }
    errBox(fmt(QStringLiteral("|Rechnungsnummer %ld existiert schon!||Höchste vergebene Nr. im Jahr %ld = %ld"),
               int64_t(nr), int64_t(year), highest));
    return false;
}

int HeaderEdit::checkNumbers() const
{
    const int i = index();
    // A document no longer in the table counts as refused, without a message from here.
    if (i < 0) return 1;
    const FaktRecord self = *docs_->record(i);
    if (!checkFaktNr(self)) return 1;
    if (!checkRechNr(self)) return 1;
    return 0;
}

HeaderEdit::Stored HeaderEdit::store()
{
    if (!docs_) return Stored::Unchanged;
    const int64_t start = msClock();
    int i = index();
    // A vanished document is reported only if input would be lost.
    if (i < 0) {
        if (!edited()) return Stored::Unchanged;
        errBox(QStringLiteral("Der Beleg ist nicht mehr in der Liste. Ihre Eingaben können nicht gespeichert werden."));
        return Stored::Gone;
    }
    // Runs before the test for edits, so a number already used twice holds the dialog open even
    // when nothing was changed.
    if (checkNumbers() != 0) return Stored::Stay;
    if (g.debug) logMessage(fmt(QStringLiteral("EditFakt.collectData: %lld ms"), msClock() - start));
    // Looking at a document (a deleted one too) and leaving with OK changes nothing.
    if (!edited()) return Stored::Unchanged;

    // The size question comes before anything is written, so that "Zurück"
    // and a Cancel after it leave the document as it was.
    const int64_t size = archivedSize(Value(working()));
    // Measured on the working copy; the same figure is stored as DataSize further down.
    if (size > syncSizeLimit) {
        const BoxAnswer a = askBox(
            fmt(QStringLiteral("Achtung!\nDer Datensatz ist größer als 2 MB (%ld Bytes). Er kann im Netzwerk nicht synchronisiert werden."),
                size),
            QStringLiteral("Zurück"), QString(), QStringLiteral("Macht nichts"), BoxAnswer::First);
        if (a != BoxAnswer::Last) return Stored::Stay;
    }

    // A deleted document the user edited and stored is in use again.
    const bool wasDeleted = docs_->record(i)->isDeleted();
    if (wasDeleted) working().remove(KEY("Deleted"));
    // When the store keeps a newer state, the deleted mark goes back into the working copy, so the
    // next attempt starts from the same condition. The record has not been touched at this point.
    switch (dict_.store(QStringLiteral("Name"))) {
    case RecordEdit::Stored::KeptNewer:
        if (wasDeleted) dicSetBool(working(), KEY("Deleted"), true);
        return Stored::Stay;
    case RecordEdit::Stored::Gone: return Stored::Gone;
    default: break;
    }
    // Storing the dictionary lies between this and the earlier lookup, so the place is determined
    // again before a pointer into the table is taken.
    i = index();
    if (i < 0) return Stored::Gone;
    // Only what the dialog changed goes into the record; the bytes it did
    // not touch (the table's own columns among them) stay as they are now.
    FaktRecord* r = docs_->record(i);
    // Example: the booking number was 0 at opening and is still 0 in the copy, but the table now
    // holds 57. Its bytes are equal in copy and baseline, so 57 stays.
    auto* into = reinterpret_cast<unsigned char*>(r);
    const auto* now = reinterpret_cast<const unsigned char*>(&last_);
    const auto* was = reinterpret_cast<const unsigned char*>(&opened_);
    for (size_t b = 0; b < sizeof(FaktRecord); ++b)
        if (now[b] != was[b]) into[b] = now[b];
    // The merge can't clear this bit: copy and baseline both carry it from the opening, so it
    // would count as untouched.
    r->bit = uint16_t(r->bit & ~recordDeleted);
    Dict d = docs_->dict(i);
    d.remove(KEY("Deleted"));
    // The bytes were written directly through the pointer, so the store is told afterwards, before
    // the follow-up steps work with the document.
    docs_->store().recordRewritten(i);
    faktAppointment(*docs_, d, i);
    updateFaktDates(d);
    dicSetLong(d, KEY("DataSize"), size);
    markFakturChanged(*docs_, d);
    // Read back after the follow-up steps, so that anything they changed belongs to the new
    // baseline. A second store() without further input then returns Unchanged.
    last_ = *docs_->record(i);
    opened_ = last_;
    dict_.begin(docs_->store(), link_);
    documentWindows().kindChanged(i);
    return Stored::Written;
}

void HeaderEdit::end()
{
    if (!docs_) return;
    noteOpen(false);
    dict_.end();
    // The document's window holds it open; the dialog leaves that as it found it.
    const int i = index();
    // Done after the working copy is closed, and on the stored dictionary itself. If there was no
    // such value at opening, the document is left as it is.
    if (i >= 0 && openDialog_) {
        Dict d = docs_->dict(i);
        d.set(KEY("OpenDialog"), *openDialog_);
    }
}
