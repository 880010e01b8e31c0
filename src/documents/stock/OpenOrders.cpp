/*
 * Recounts what the open documents reserve and await per article. The line operation adds into two
 * temporary fields of the article dictionaries, which are then compared with the lasting ones and
 * moved into them. The temporaries must be cleared before the first document and read after the
 * last. On the way each open order is tested for completeness.
 */
#include "documents/stock/OpenOrders.h"

#include "articles/functions/Stock.h"
#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

bool recalcAuftragBestellt(Documents& docs, bool ask, std::vector<int>* completableOrders)
{
    if (completableOrders) completableOrders->clear();
    Articles& arts = articles();
    ArticleStore& list = arts.store();
    for (const Value& v : arts.artklArray().items()) {
        Dict a = v.toDict();
        a.remove(KEY("AuftragTemp"));
        a.remove(KEY("BestelltTemp"));
    }
    bool completable = false;
    for (int i = 0; i < docs.count(); ++i) {
        const FaktRecord* r = docs.record(i);
        const int kind = r->fStatus;
        if (r->has(FaktBit::erledigt) || r->isDeleted()
            || (kind != FaktKind::auftrag && kind != FaktKind::bestaetigung && kind != FaktKind::bestellung))
            continue;
        Dict d = docs.dict(i);
        const int64_t short_ = fakturLagerOpArray(docs, i, dicArray(d, KEY("FormArtklArray")), 100,
                                                  LagerOp::openQuantities, 0);
        // The sum counts the lines that are short, so 0 means that none is; an order without lines
        // passes too. Purchase orders run through the operation for their quantities but are not
        // reported as completable.
        if (kind != FaktKind::bestellung && short_ == 0) {
            completable = true;
            if (completableOrders) completableOrders->push_back(i);
        }
    }
    // Every article takes the open quantities, also when none are left.
    for (int i = 0; i < list.count(); ++i) {
        Dict a = list.dict(i);
        const int64_t auftrag = dicLong(a, KEY("AuftragTemp")), bestellt = dicLong(a, KEY("BestelltTemp"));
        a.remove(KEY("AuftragTemp"));
        a.remove(KEY("BestelltTemp"));
        // The temporaries are removed before this test, so skipping an article leaves none behind.
        // When the last open order is done, a stored 5 meets a count of 0, so 0 is written and the
        // list is marked changed.
        if (auftrag == dicLong(a, KEY("Auftrag")) && bestellt == dicLong(a, KEY("Bestellt"))) continue;
        dicSetLong(a, KEY("Auftrag"), auftrag);
        dicSetLong(a, KEY("Bestellt"), bestellt);
        list.setListChanged(true);
    }
    updateBundleBestand(arts);
    if (ask && completable) errBox(QStringLiteral("||Aufträge können erledigt werden"));
    return completable;
}
