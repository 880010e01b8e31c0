#pragma once
#include "core/values/Values.h"

#include <cstdint>

class Documents;

// The operations on a document line that move stock, count orders and sales,
// test availability and build purchase orders; each also runs over the
// members of a bundle line, with the line's quantity as their factor.
enum class LagerOp : int {
    takeOut = 0,          // stock leaves: "Bestand" -= q, "Verkauft" += q
    putBack = 1,          // stock comes back: "Bestand" += q
    stockKeptCount = 2,   // 1 for a stock-kept line
    openQuantities = 3,   // "AuftragTemp" / "BestelltTemp" += q; 1 when the stock is short
    notAvailable = 4,     // the line's "FormArtklNichtDa"
    checkSilent = 5,      // sets "FormArtklNichtDa" from the stock
    checkWithMessages = 6,
    creditCommission = 7,
    takeBackCommission = 8,
    markedArticles = 9,   // q for a line of a marked article ("Aktiv" of the document)
    soldCount = 10,
    nothing = 11,
    automaticTarget = 12,
    confirmShortage = 13, // 1 when the user cancelled
    purchaseOrders = 14,
    articleQuantity = 15,
    serviceSums = 16,
    inUse = 17,
};

// The operation on one line of document `docIndex` (factor in hundredths: 100
// for a document's own lines). The line's article is looked up with the
// missing-article warning; without it nothing is done and 0 is the answer.
int64_t fakturLagerOp(Documents& docs, int docIndex, Dict& line, int64_t factor, LagerOp op, int depth);
// The sum of fakturLagerOp over the lines, in order.
int64_t fakturLagerOpArray(Documents& docs, int docIndex, const Array& lines, int64_t factor, LagerOp op, int depth);
