/*
 * Builds the texts around the document list: the info line below it, one document's gross total
 * and the window title. The sums are computed first, in whole cents of the main currency, and
 * passed on to the info line, which only formats them. Nothing is kept between calls; the
 * currency, the debug switch and the period are read from the globals and preferences each time.
 */
#include "documents/list/FaktInfoLine.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodText.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

FaktSums faktMarkedSums(const Documents& docs, const std::vector<int>& markedShown)
{
    FaktSums s;
    const int main = tavo.euro != 0 ? 1 : 0;
    for (int i : markedShown) {
        const FaktRecord* r = docs.record(i);
        if (!r) continue;
        const Dict d = docs.dict(i);
        const int flag = r->has(FaktBit::euro) ? 1 : 0;
        // Each document carries its own currency flag, so amounts are converted before they are
        // added; documents in both currencies may be marked together.
        const int64_t brutto = convertCurrency(r->fSum_brutto, flag, main);
        const int64_t netto = convertCurrency(r->fSum_netto, flag, main);
        const int64_t anzahlung = convertCurrency(sumAnzahlungen(d), flag, main);
        const int64_t gewinn = dicMoney(d, KEY("Gewinn"));
        const bool done = r->has(FaktBit::erledigt);
        // These two kinds are taken out first, because the comparison with rechnung below goes by
        // order of kind. With brutto 10000 and 3000 already paid, an open credit note adds -7000
        // to offen, an open invoice +7000.
        if (r->fStatus == FaktKind::bestellung || r->fStatus == FaktKind::gutschrift) {
            s.brutto -= brutto;
            s.netto -= netto;
            s.gewinn -= gewinn;
            if (!done) s.offen += anzahlung - brutto;
        } else {
            s.brutto += brutto;
            s.netto += netto;
            s.gewinn += gewinn;
            if (!done && r->fStatus >= FaktKind::rechnung) s.offen += brutto - anzahlung;
        }
        if (const Value* lines = d.find(KEY("FormArtklArray")); lines && lines->isArray())
            for (const Value& l : lines->toArray().items())
                if (l.isDict()) s.menge += dicLong(l.toDict(), KEY("ArtklAnzahl"));
    }
    // Divided once after the loop, so that fractions of several lines add up: 150 and 150 give 3,
    // where dividing line by line would give 2.
    s.menge /= 100;
    return s;
}

// An index without a record gives an empty text. The sign stays as stored, also for credit notes.
QString bruttoSumText(const Documents& docs, int index, int currencyFlag)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return QString();
    return amountText(convertCurrency(r->fSum_brutto, r->has(FaktBit::euro) ? 1 : 0, currencyFlag), QString(), true);
}

QString faktInfoLine(const Documents& docs, const FaktSums& s, int64_t selectedRows, int64_t displayed)
{
    const QString symbol = currencySymbol(tavo.euro != 0 ? 1 : 0);
    auto amount = [](int64_t cents) { return amountText(cents, QString(), true); };
    const QString debug = g.debug ? fmt(QStringLiteral("/%ld /%ld"), int64_t(docs.count()), int64_t(docs.faktArray().size()))
                                  : QString();
    // The arguments follow the placeholders one by one; the empty QString() fills the one before
    // "Markiert", so removing either alone shifts the rest.
    return fmt(QStringLiteral("Summe: Brutto: %@ %@  Netto: %@ %@  Mwst: %@ %@   Offen: %@ %@  Gewinn: %@ %@    "
                              "%@Markiert: %ld    Angezeigt: %ld    Alle: %ld %@"),
               symbol, amount(s.brutto), symbol, amount(s.netto), symbol, amount(s.mwst()), symbol, amount(s.offen),
               symbol, amount(s.gewinn), QString(), selectedRows, displayed, int64_t(docs.store().liveCount()), debug);
}

QString faktWindowTitle(bool unsaved)
{
    // Without stored preferences the period runs from 0 to 65535, the same bounds as a fresh
    // FaktListContext.
    const QString period = periodText(prefLong(KEY("FaktTimeStart"), 0), prefLong(KEY("FaktTimeEnd"), 65535),
                                      prefLong(KEY("FaktZeitraum"), 17),
                                      prefLong(KEY("FaktAktJahr"), yearOfDayNumber(todayDayNumber())));
    return fmt(QStringLiteral("%@%@ %@ / Fakturierung (%@)"), unsaved ? QStringLiteral("* ") : QString(), g.progName,
               versionText(g.progVersion, g.betaBuild), period);
}
