/*
 * Edits one depreciation entry on a copy and writes it back only when asked. After open(), the
 * setters and take() change only the copy, and store() merges it into the live record, found again
 * through its Link. take() checks the price already in the copy, so the amounts must be set before
 * it is called. The work ends with cancel() or close().
 */
#include "bookkeeping/afa/AfaEdit.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/units/Vat.h"
#include "framework/dialog/RecordEdit.h"

#include <algorithm>

namespace {
void setOrRemove(Dict& d, Key k, const QString& text)
{
    if (text.isEmpty()) d.remove(k);
    else dicSetString(d, k, text);
}

// Stored texts keep "|" for a line break.
QString lines(QString t)
{
    // The pair "\r\n" has to go first: "a\r\nb" becomes "a|b", while replacing the single
    // characters first would give "a||b".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\n'), QLatin1Char('|')).replace(QLatin1Char('\r'), QLatin1Char('|'));
    return t;
}
} // namespace

bool AfaEdit::open(int index, bool newEntry)
{
    AfaStore& afa = books_.afa();
    const AfaRecord* r = afa.record(index);
    if (!r) return false;
    // An index without a record returns before this, so a failed open leaves the entry already
    // open as it was.
    if (isOpen()) close();
    return openIn(afa, r, index, newEntry);
}

int AfaEdit::index() const { return link_ ? books_.afa().indexOfLink(link_) : -1; }

int64_t AfaEdit::brutto() const { return grossFromNet(last_.nettopreis, last_.mwst); }

// Only the net is kept, so the rate has to be set first: 11900 at 1900 gives 10000 net, and a
// later change to 700 makes the gross 10700.
void AfaEdit::setBrutto(int64_t cents) { last_.nettopreis = netFromGross(cents, last_.mwst); }

std::vector<int> AfaEdit::payingAccounts() const
{
    const AccountStore& konten = books_.konten();
    std::vector<int> out;
    for (int i = 0; i < konten.count(); ++i) {
        const KontoRecord* k = konten.record(i);
        if ((k->bit & recordDeleted) || !(k->b & kontoGeldkto)) continue;
        // The one it was paid from stays on offer whatever the filter says.
        if (uint32_t(k->ktoLink) != uint32_t(last_.vongeldkontoLink) && !konten.kontoVisible(*k, newEntry_)) continue;
        out.push_back(i);
    }
    return out;
}

std::vector<int> AfaEdit::groups(bool money) const
{
    const AccountGroupStore& gruppen = books_.gruppen();
    std::vector<int> out;
    for (int i = 0; i < gruppen.count(); ++i) {
        const ProfitRecord* g = gruppen.record(i);
        if (!(g->bit & recordDeleted) && (g->geld != 0) == money) out.push_back(i);
    }
    return out;
}

QString AfaEdit::take(const Fields& f)
{
    setOrRemove(working_, KEY("Name"), lines(f.name));
    setOrRemove(working_, KEY("Remark"), lines(f.remark));
    // Clamping comes before the narrowing to 32 bits: 25 is kept as 20 and -5 as -1, which the
    // check below then refuses.
    last_.jahre = int32_t(std::clamp<int64_t>(f.jahre, -1, afaMaxJahre));
    last_.kaufdatum = f.kaufdatum;
    // Negative prices and years would write an asset up instead of off.
    if (f.name.trimmed().isEmpty()) return QStringLiteral("|Beschreibung fehlt");
    if (last_.nettopreis <= 0) return QStringLiteral("|Kaufpreis fehlt");
    if (last_.kaufdatum == 0) return QStringLiteral("|Kaufdatum fehlt");
    if (last_.jahre <= 0) return QStringLiteral("|Abschreibungszeitraum fehlt");
    // Read back from the copy, so that a name standing in for an empty booking text already has
    // its line breaks as "|".
    const QString name = dicString(working_, KEY("Name"));
    dicSetString(working_, KEY("GeldName"), f.geldName.trimmed().isEmpty() ? name : f.geldName);
    dicSetString(working_, KEY("GegenName"), f.gegenName.trimmed().isEmpty() ? name : f.gegenName);
    last_.b_bit = uint16_t(f.euro ? (last_.b_bit | afaEuro) : (last_.b_bit & ~afaEuro));
    if (f.vonKontoLink) last_.vongeldkontoLink = f.vonKontoLink;
    if (f.geldGruppeLink) last_.geldgruppeLink = f.geldGruppeLink;
    if (f.gegenGruppeLink) last_.gegengruppeLink = f.gegenGruppeLink;
    return QString();
}

bool AfaEdit::changed() const
{
    if (opened_.bit & recordDeleted) return true;  // storing restores it
    return bytesOrDataChanged();
}

bool AfaEdit::store()
{
    AfaStore& afa = books_.afa();
    const int i = index();
    AfaRecord* r = afa.record(i);
    if (!r) return false;
    if (!newEntry_ && !changed()) return false;
    // The display column, dictionary index and Link come from the live record, since a sort may
    // have moved it while the copy was open. The mark is also the live one, and the deleted bit is
    // dropped.
    AfaRecord n = last_;
    n.disp = r->disp;
    n.aDicIdx = r->aDicIdx;
    n.afaLink = r->afaLink;
    n.bit = uint16_t((n.bit & ~(recordDeleted | recordMark)) | (r->bit & recordMark));
    *r = n;
    working_.remove(KEY("Deleted"));
    Dict live = afa.dict(i);
    RecordEdit::writeData(live, working_);
    live.remove(KEY("Deleted"));
    afa.markAfaChanged(i);
    // The stored state becomes the new baseline, so a second store() without further edits returns
    // false.
    last_ = opened_ = *r;
    original_ = working_.deepCopy();
    newEntry_ = false;
    return true;
}

void AfaEdit::cancel()
{
    const int i = index();
    // store() clears newEntry_, so cancelling after it only closes and keeps the entry.
    if (newEntry_ && i >= 0) {
        books_.afa().removeAfaRecord(i, false);
        link_ = 0;
        return;
    }
    close();
}

void AfaEdit::close()
{
    closeIn(books_.afa());
}
