/*
 * Edits one booking or recurring booking on a copy of its record and dictionary. open() takes the
 * copies and builds the account rows, the choosers and setters change only the copy, and store()
 * writes it to the record its Link finds. The account rows hold indices into the account table,
 * and umbuchung_ decides which of the two lists the contra side uses. Storing or cancelling a new
 * ordinary booking also recounts the account totals.
 */
#include "bookkeeping/edit/BookingEdit.h"

#include "bookkeeping/Books.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/units/DayNumbers.h"
#include "core/units/Vat.h"
#include "framework/dialog/RecordEdit.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int64_t resortDelay_ms = 250;
}

BookingEdit::BookingEdit(Books& books, bool recurring) : books_(books), recurring_(recurring) {}

BookingStore& BookingEdit::list() const { return books_.list(recurring_); }

int BookingEdit::index() const { return link_ ? list().indexOfLink(link_) : -1; }

bool BookingEdit::open(int index, bool newEntry)
{
    BookingStore& l = list();
    const BuchRecord* r = l.record(index);
    if (!r) return false;
    link_ = l.linkAt(index);
    newEntry_ = newEntry;
    last_ = *r;
    opened_ = *r;
    Dict live = l.dict(index);
    // The copies are taken after the key is removed and before it is set again, so neither carries
    // it and it cannot count as an edit.
    live.remove(KEY("OpenDialog"));
    original_ = live.deepCopy();
    working_ = live.deepCopy();
    dicSetLong(live, KEY("OpenDialog"), 1);  // the sync leaves it alone meanwhile
    books_.ctx().dialogOpen = true;
    fillAccountRows();
    return true;
}

void BookingEdit::close()
{
    const int i = index();
    // Even when the record is gone, the Link and the dialog flag below are still reset.
    if (i >= 0) {
        Dict live = list().dict(i);
        live.remove(KEY("OpenDialog"));
    }
    link_ = 0;
    books_.ctx().dialogOpen = false;
}

// ---- Amounts

int64_t BookingEdit::netto() const { return netFromGross(last_.wert_brutto, last_.umst); }

// The gross is what the record keeps: 10000 net at a rate of 1900 is stored as 11900, and netto()
// works the net out again.
void BookingEdit::setNetto(int64_t cents) { last_.wert_brutto = grossFromNet(cents, last_.umst); }

// Only the rate changes: with 11900 gross, going from 1900 to a rate of 0 moves the net from 10000
// to 11900. A slot outside 0 to 6 is ignored.
void BookingEdit::setVatSlot(int slot)
{
    if (slot >= 0 && slot < 7) last_.umst = tavo.mwst[slot];
}

int BookingEdit::vatSlot() const
{
    // If two slots hold the same rate, the lower one is reported.
    for (int k = 0; k < 7; ++k)
        if (tavo.mwst[k] == last_.umst) return k;
    return -1;
}

// ---- Accounts

void BookingEdit::fillAccountRows()
{
    const AccountStore& konten = books_.konten();
    geldRows_.clear();
    gegenRows_.clear();
    const int g = konten.lookup().find(Link(uint32_t(last_.geldLinkNew)));
    const int c = konten.lookup().find(Link(uint32_t(last_.gegenLinkNew)));
    for (int k = 0; k < konten.count(); ++k) {
        const KontoRecord* r = konten.record(k);
        const bool money = r->b & kontoGeldkto;
        const bool shown = !(r->bit & recordDeleted) && konten.kontoVisible(*r, true);
        // The booking's own accounts are offered even where the filter hides them.
        const bool own = money ? (k == g || k == c) : k == c;
        if (!shown && !own) continue;
        (money ? geldRows_ : gegenRows_).push_back(k);
    }
    // The starting mode follows the contra account; one that is not in the chart leaves it off.
    umbuchung_ = c >= 0 && (konten.record(c)->b & kontoGeldkto);
}

// Goes from Link to account index to position in the list: with rows 2, 5, 9 and account 5 the
// result is 1.
int BookingEdit::geldRow() const
{
    const int g = books_.konten().lookup().find(Link(uint32_t(last_.geldLinkNew)));
    auto it = std::find(geldRows_.begin(), geldRows_.end(), g);
    return g >= 0 && it != geldRows_.end() ? int(it - geldRows_.begin()) : -1;
}

// Searches only the list of the current mode, so right after setUmbuchung() switches it, the old
// contra account usually has no row and missingGegen() is true.
int BookingEdit::contraRow() const
{
    const int c = books_.konten().lookup().find(Link(uint32_t(last_.gegenLinkNew)));
    const std::vector<int>& rows = contraRows();
    auto it = std::find(rows.begin(), rows.end(), c);
    return c >= 0 && it != rows.end() ? int(it - rows.begin()) : -1;
}

void BookingEdit::takeRateOf(int accountIndex)
{
    // A booking made for a document keeps the document's rate.
    const KontoRecord* k = books_.konten().record(accountIndex);
    // umst_satz is a slot of the VAT table, not a rate; 7 or more lies outside it and leaves the
    // booking's rate alone.
    if (!k || last_.b_faktLink != 0 || k->umst_satz >= 7) return;
    last_.umst = tavo.mwst[k->umst_satz];
}

// Unlike the contra side, choosing the money account does not touch the VAT rate.
void BookingEdit::chooseGeldRow(int row)
{
    if (row < 0 || row >= int(geldRows_.size())) return;
    last_.geldLinkNew = books_.konten().record(geldRows_[size_t(row)])->ktoLink;
}

void BookingEdit::chooseContraRow(int row)
{
    const std::vector<int>& rows = contraRows();
    if (row < 0 || row >= int(rows.size())) return;
    const int k = rows[size_t(row)];
    last_.gegenLinkNew = books_.konten().record(k)->ktoLink;
    takeRateOf(k);
}

void BookingEdit::setUmbuchung(bool on)
{
    if (on == umbuchung_) return;
    umbuchung_ = on;
    // The contra account stays until one of the other kind is chosen.
}

bool BookingEdit::typeKontoNr(int32_t number)
{
    if (number == 0) return false;
    const AccountStore& konten = books_.konten();
    // Only accounts in the offered rows are searched, so a number belonging to a hidden account is
    // not found.
    auto findIn = [&](const std::vector<int>& rows) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (konten.record(rows[i])->datev_nr == number) return int(i);
        return -1;
    };
    if (const int row = findIn(gegenRows_); row >= 0) {
        // The mode has to be set before chooseContraRow(), because that reads the row from the
        // list the mode selects.
        umbuchung_ = false;
        chooseContraRow(row);
        return true;
    }
    if (const int row = findIn(geldRows_); row >= 0) {
        umbuchung_ = true;
        chooseContraRow(row);
        return true;
    }
    return false;
}

// ---- Checks and storing

BookingEdit::NumberCheck BookingEdit::checkNumber(int* year, int32_t* nextFree) const
{
    if (recurring_) return NumberCheck::Ok;
    if (last_.buch_nr < 1) return NumberCheck::NotPositive;
    const BookingStore& l = list();
    const bool perYear = prefBool(KEY("BuchNr1NewYear"), true);
    const int y = bookingYear(last_);
    // The booking's own index is passed along so that it is not reported as its own duplicate.
    // Year 0 stands for a search across all years.
    if (l.findBuchungByNr(last_.buch_nr, false, index(), perYear ? y : 0) < 0) return NumberCheck::Ok;
    if (year) *year = y;
    if (nextFree) *nextFree = l.nextFreeBuchNr(y);
    return NumberCheck::Duplicate;
}

bool BookingEdit::changed() const
{
    if (opened_.bit & recordDeleted) return true;  // storing restores it
    BuchRecord a = last_, b = opened_;
    // The display column and the mark belong to the list and can change while the dialog is open,
    // so they do not count as edits.
    a.disp = b.disp = 0;
    a.bit = uint16_t(a.bit & ~recordMark);
    b.bit = uint16_t(b.bit & ~recordMark);
    return std::memcmp(&a, &b, sizeof a) != 0 || !RecordEdit::sameData(working_, original_);
}

bool BookingEdit::store(bool sortNow)
{
    BookingStore& l = list();
    int i = index();
    if (i < 0) return false;
    // A new entry is stored even when untouched, while an existing one without edits is left
    // alone.
    if (!changed() && !newEntry_) return false;
    last_.bit = uint16_t(last_.bit & ~recordDeleted);
    working_.remove(KEY("Deleted"));
    l.storeRecord(i, last_);
    Dict live = l.dict(i);
    RecordEdit::writeData(live, working_);
    live.remove(KEY("Deleted"));
    l.markBuchChanged(i);
    if (!recurring_) {
        books_.ctx().last = *l.record(i);
        books_.ctx().hasLast = true;
    }
    if (newEntry_) {
        l.clearMarks();
        l.setMarked(i, true);
    }
    // Sorting can move the record, so the new index is needed for reading it back below.
    if (sortNow) i = l.sortInBuchRecord(i);
    else l.setSortTimer(resortDelay_ms);
    opened_ = *l.record(i);
    last_ = opened_;
    original_ = working_.deepCopy();
    if (!recurring_) {
        // Redrawing is held off just while the totals are recounted, and the flag must be lowered
        // again afterwards.
        books_.ctx().noBuchRedraw = true;
        books_.totals().calcKontoSummen(true);
        books_.ctx().noBuchRedraw = false;
    }
    return true;
}

void BookingEdit::cancel()
{
    const int i = index();
    if (i >= 0 && newEntry_) {
        // The new booking is already in the list, so removing it calls for a recount as well;
        // recurring ones are left out.
        list().deleteBuchRecord(i, false);
        if (!recurring_) books_.totals().calcKontoSummen(true);
    }
    // With the Link at 0, close() finds no record to clean up and only resets the dialog state.
    link_ = i >= 0 && newEntry_ ? 0 : link_;
    close();
}

void BookingEdit::saveAsDefault()
{
    Dict root = books_.root();
    Dict d = working_.deepCopy();
    d.remove(KEY("OpenDialog"));
    root.set(KEY("BuchDefault"), Value(d));
    BuchRecord r = last_;
    // Clears all the record bits, so that a new booking made from the default starts neither
    // deleted nor marked.
    r.bit = 0;
    // The bytes are saved as they lie in memory, which ties the saved default to the layout of
    // BuchRecord.
    root.set(KEY("BuchStructDefault"), Value(QByteArray(reinterpret_cast<const char*>(&r), sizeof r)));
    books_.bookings().setListChanged(true);
}
