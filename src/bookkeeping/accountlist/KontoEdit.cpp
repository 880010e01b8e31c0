/*
 * Lets the account dialog edit a private copy of one account and writes it back in one go. Opening
 * fills the copy and a second one to compare with, fields hands the values to the dialog, and ok
 * checks them, takes them into the copy and stores it if something differs. The account is found
 * by its Link at each step, because its index may change while the dialog is open. After a store
 * the copy stays open, so ok can be called again, and close or cancel must end it.
 */
#include "bookkeeping/accountlist/KontoEdit.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "framework/dialog/RecordEdit.h"

#include <algorithm>
#include <tuple>

namespace {
// Stored texts keep "|" for a line break.
QString folded(const QString& text)
{
    // The pair "\r\n" is replaced first, otherwise a single break would become two bars: "a\r\nb"
    // has to give "a|b".
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\n'), QLatin1Char('|')).replace(QLatin1Char('\r'), QLatin1Char('|'));
    return t;
}

// An emptied field leaves no key behind, so absent and empty do not count as different data.
void setOrRemove(Dict& d, Key k, const QString& v)
{
    if (v.isEmpty()) d.remove(k);
    else dicSetString(d, k, v);
}

void setFlag(uint16_t& b, uint16_t flag, bool on) { b = uint16_t(on ? (b | flag) : (b & ~flag)); }
} // namespace

// Gives -1 when nothing is open or the account has gone from the chart.
int KontoEdit::index() const { return link_ != 0 ? books_.konten().findKontoByLink(link_, true) : -1; }

bool KontoEdit::open(int index, bool newEntry)
{
    AccountStore& konten = books_.konten();
    return openIn(konten, konten.record(index), index, newEntry);
}

bool KontoEdit::fixedAccount() const
{
    const int i = index();
    return i >= 0 && books_.konten().isInputVatAccount(i);
}

// Number, group, VAT slot, private share and flags come from the record copy, the rest from the
// dictionary copy.
KontoEdit::Fields KontoEdit::fields() const
{
    Fields f;
    const Dict& d = working_;
    f.name = dicString(d, KEY("Name"));
    f.abk = dicString(d, KEY("Abk"));
    f.nr = last_.datev_nr;
    f.groupLink = Link(uint32_t(last_.gruppeLink));
    f.anfang = dicMoney(d, KEY("Anfang"));
    f.anfEuro = (last_.b & kontoAnfEuro) != 0;
    f.privProz = last_.priv_proz;
    f.vatSlot = last_.umst_satz < 7 ? last_.umst_satz : 0;
    f.privatGeld = (last_.b & kontoPrivatGeld) != 0;
    f.einnahme = (last_.b & kontoEinnahme) != 0;
    f.hide = (last_.b & kontoHide) != 0;
    f.ignore = (last_.b & kontoIgnore) != 0;
    f.inaktiv = dicBool(d, KEY("Inaktiv"));
    f.wkn = dicString(d, KEY("WKN"));
    f.fondAnteile = dicDouble(d, KEY("FondAnteile"));
    f.bemerk = dicString(d, KEY("Bemerk"));
    const Value* info = d.find(KEY("Info"));
    // The info may be stored as rich or as plain text; a value of another type reads as empty.
    f.info = !info ? QString() : info->isRichText() ? info->toRichText().text() : info->isText() ? info->toText() : QString();
    return f;
}

KontoEdit::OkResult KontoEdit::ok(const Fields& f)
{
    AccountStore& konten = books_.konten();
    const int i = index();
    if (i < 0) return OkResult::Unchanged;
    // Both number checks come before anything is taken over, so a refused ok leaves the working
    // copy untouched.
    if (f.nr <= 0 || f.nr > INT32_MAX) return OkResult::NumberMissing;
    // Passing i leaves the account itself out, or keeping its number would count as a duplicate.
    if (konten.findKontoByNr(int32_t(f.nr), false, i) >= 0) return OkResult::NumberExists;
    last_.datev_nr = int32_t(f.nr);
    Dict& d = working_;
    // For this account the number and the hide, ignore and inactive settings are still taken; VAT
    // slot and group are forced to 0.
    if (fixedAccount()) {
        last_.umst_satz = 0;
        last_.gruppeLink = 0;
    } else {
        setOrRemove(d, KEY("Name"), folded(f.name));
        setOrRemove(d, KEY("Abk"), folded(f.abk));
        last_.gruppeLink = int32_t(uint32_t(f.groupLink));
        if (f.anfang != 0) dicSetMoney(d, KEY("Anfang"), f.anfang);
        else d.remove(KEY("Anfang"));
        setFlag(last_.b, kontoAnfEuro, f.anfEuro);
        // Limited to 0 to 100 percent in hundredths: 12000 becomes 10000.
        last_.priv_proz = int16_t(std::clamp(f.privProz, 0, 10000));
        last_.umst_satz = uint16_t(std::clamp(f.vatSlot, 0, 6));
        // The flag belongs to money accounts, so a contra account loses it whatever the field
        // says.
        setFlag(last_.b, kontoPrivatGeld, f.privatGeld && money());
        setFlag(last_.b, kontoEinnahme, f.einnahme);
        setOrRemove(d, KEY("WKN"), f.wkn);
        if (f.fondAnteile != 0) dicSetDouble(d, KEY("FondAnteile"), f.fondAnteile);
        else d.remove(KEY("FondAnteile"));
        setOrRemove(d, KEY("Bemerk"), folded(f.bemerk));
        if (f.infoEdited) {
            if (f.info.isEmpty()) d.remove(KEY("Info"));
            else d.set(KEY("Info"), Value(RichText(f.info)));
        }
    }
    setFlag(last_.b, kontoHide, f.hide);
    setFlag(last_.b, kontoIgnore, f.ignore);
    if (f.inaktiv) dicSetBool(d, KEY("Inaktiv"), true);
    else d.remove(KEY("Inaktiv"));

    KontoRecord* r = konten.record(i);
    const bool deleted = (r->bit & recordDeleted) || dicBool(konten.dict(i), KEY("Deleted"));
    if (!deleted && !changed()) return OkResult::Unchanged;
    // Only what the dialog edits is written: the sums the totals keep are the record's own.
    r->bit = uint16_t(r->bit & ~recordDeleted);
    r->datev_nr = last_.datev_nr;
    r->priv_proz = last_.priv_proz;
    r->umst_satz = last_.umst_satz;
    r->b = last_.b;
    r->gruppeLink = last_.gruppeLink;
    // Both keys are state of the stored account, not input from the dialog. They leave the working
    // copy before it is written, and the live dictionary gets its own values below.
    d.remove(KEY("Deleted"));
    d.remove(KEY("OpenDialog"));
    Dict live = konten.dict(i);
    RecordEdit::writeData(live, d);
    live.remove(KEY("Deleted"));
    dicSetLong(live, KEY("OpenDialog"), 1);  // until the dialog closes
    konten.markKontoChanged(i);
    // The stored state becomes the new basis for comparison, so another ok with the same fields
    // answers Unchanged.
    opened_ = *r;
    last_ = opened_;
    original_ = d.deepCopy();
    books_.totals().calcKontoSummen(false);
    return OkResult::Stored;
}

// Compares the record fields the dialog can alter, and the dictionary. A further editable field
// must be added here and to the write-back in ok, or its change is lost.
bool KontoEdit::changed() const
{
    auto edited = [](const KontoRecord& k) {
        return std::tuple(k.datev_nr, k.priv_proz, k.umst_satz, k.b, k.gruppeLink);
    };
    return edited(last_) != edited(opened_) || !RecordEdit::sameData(working_, original_);
}

void KontoEdit::cancel()
{
    const int i = index();
    if (i >= 0 && newEntry_) {
        books_.konten().deleteKontoEntry(i, false);
        books_.totals().calcKontoSummen(false);
        // The account no longer exists, so the Link is cleared and close is skipped.
        link_ = 0;
        return;
    }
    close();
}

void KontoEdit::close()
{
    closeIn(books_.konten());
}
