/*
 * Moves a document's goods out of or into stock once, after asking the user. Both functions check
 * the kind and a flag on the record, ask through a shared helper, set the flag and then run the
 * line operation over the document's lines. The flag records that the question is settled, not
 * that goods moved.
 */
#include "documents/stock/StockQuestions.h"

#include "articles/store/Articles.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/stock/OpenOrders.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

namespace {
Array linesOf(Documents& docs, int index)
{
    Dict d = docs.dict(index);
    return dicArray(d, KEY("FormArtklArray"));
}

// Asks when stock-kept lines are there; false for "Später".
bool answered(Documents& docs, int index, const QString& question, bool* move)
{
    *move = true;
    // Returning true with move still true makes the caller set its flag and run the stock
    // operation without a box.
    if (persons().serienbrief || fakturLagerOpArray(docs, index, linesOf(docs, index), 100, LagerOp::stockKeptCount, 0) == 0)
        return true;
    const BoxAnswer a = askBox(question, QStringLiteral("Nein"), QStringLiteral("Später"), QStringLiteral("Ja"));
    if (a == BoxAnswer::Middle) return false;
    *move = a == BoxAnswer::Last;
    return true;
}
} // namespace

void askLagerAbziehen(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    if (!r || (r->fStatus != FaktKind::lieferschein && r->fStatus != FaktKind::rechnung) || r->has(FaktBit::lager_sub))
        return;
    bool move = false;
    if (!answered(docs, index, QStringLiteral("Ware vom Lagerbestand abziehen ?"), &move)) return;
    // The record is looked up again because the table may have changed while the box was open. The
    // flag is set before the test of move, so "Nein" also settles the question and leaves the
    // stock as it is.
    docs.record(index)->set(FaktBit::lager_sub, true);
    markFakturChanged(docs, index);
    if (!move) return;
    fakturLagerOpArray(docs, index, linesOf(docs, index), 100, LagerOp::takeOut, 0);
    articles().store().setListChanged(true);
}

void askLagerAddieren(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    if (!r || (r->fStatus != FaktKind::bestellung && r->fStatus != FaktKind::gutschrift) || r->has2(FaktBit2::lager_add))
        return;
    bool move = false;
    if (answered(docs, index, QStringLiteral("Ware zum Lagerbestand addieren ?"), &move)) {
        docs.record(index)->set2(FaktBit2::lager_add, true);
        markFakturChanged(docs, index);
        if (move) {
            fakturLagerOpArray(docs, index, linesOf(docs, index), 100, LagerOp::putBack, 0);
            articles().store().setListChanged(true);
        }
    }
    // Runs after "Später" and "Nein" too, but not after the early return above. It must follow
    // putBack, so that orders are tested against the stock including the goods just added.
    recalcAuftragBestellt(docs, true);
}
