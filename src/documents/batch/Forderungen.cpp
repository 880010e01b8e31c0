/*
 * Sums the open documents into receivables and liabilities. One pass over the table converts each
 * amount to the main currency and adds it to the figure for its kind; the totals are then built
 * from those figures, so they must come after the loop.
 */
#include "documents/batch/Forderungen.h"

#include "core/state/Globals.h"
#include "core/units/Currency.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

Forderungen calcForderungen(const Documents& docs)
{
    Forderungen f;
    const int mainFlag = tavo.euro ? 1 : 0;
    for (int i = 0; i < docs.count(); ++i) {
        const FaktRecord* r = docs.record(i);
        // Deleted and completed records are ruled out first, before the document's dictionary is
        // fetched for the visibility test.
        if (!r || r->isDeleted() || r->has(FaktBit::erledigt) || !isFakturVisible(docs.dict(i))) continue;
        const int from = r->has(FaktBit::euro) ? 1 : 0;
        const NetGross amount{convertCurrency(r->fSum_netto, from, mainFlag),
                              convertCurrency(r->fSum_brutto, from, mainFlag)};
        // Liabilities are kept negative: a purchase order of 20000 enters as -20000.
        const NetGross negative{-amount.netto, -amount.brutto};
        switch (r->fStatus) {
        case FaktKind::lieferschein: f.lief += amount; break;
        case FaktKind::rechnung: f.rech += amount; break;
        case FaktKind::erinnerung:
        case FaktKind::mahnung:
        case FaktKind::letzteMahnung: f.mahn += amount; break;
        case FaktKind::bestellung: f.bestell += negative; break;
        case FaktKind::gutschrift: f.gut += negative; break;
        default: break;
        }
    }
    f.forderung += f.lief;
    f.forderung += f.rech;
    f.forderung += f.mahn;
    f.verbindlichkeiten += f.gut;
    f.verbindlichkeiten += f.bestell;
    // The signs make this addition a difference: 50000 receivable and -20000 liability give 30000.
    f.differenz += f.forderung;
    f.differenz += f.verbindlichkeiten;
    return f;
}
