/*
 * Turns scanned article codes into document lines. scan looks the code up through
 * findArticleForCode and either lets the article wait while its quantity is counted, or passes it
 * to add, which appends the line. The waiting Link and its quantity belong together and carry over
 * from one scan to the next, so whatever changes one must keep the other in step.
 */
#include "documents/batch/BarcodeScan.h"

#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "documents/lines/FormArtkl.h"

bool answersEan(const Dict& article, const QString& code)
{
    const QString c = code.trimmed();
    return !c.isEmpty() && dicString(article, KEY("ArtklEAN")).contains(c, Qt::CaseInsensitive);
}

// Returns at the first exact match but only remembers the first partial one, so an exact EAN
// further down the list still wins over an earlier partial match.
int findArticleForCode(const Articles& arts, const QString& code, const ArticleShownTest& shown)
{
    const QString c = code.trimmed();
    if (c.isEmpty()) return -1;
    const ArticleStore& store = arts.store();
    int containing = -1;
    for (int i = 0; i < store.count(); ++i) {
        if (store.isDeleted(i)) continue;
        const Dict a = store.dict(i);
        if (!answersEan(a, c) || (shown && !shown(a))) continue;
        if (dicString(a, KEY("ArtklEAN")).trimmed().compare(c, Qt::CaseInsensitive) == 0) return i;
        if (containing < 0) containing = i;
    }
    return containing;
}

BarcodeScan::BarcodeScan(ArticleShownTest shown) : shown_(std::move(shown)) { reset(); }

void BarcodeScan::reset()
{
    waiting_ = 0;
    quantity_ = 1;
    designation_ = QStringLiteral("Noch kein Artikel");
}

bool BarcodeScan::add(Documents& docs, int front, Link article, int64_t quantity)
{
    ArticleStore& store = articles().store();
    // The article was stored by Link, perhaps many scans ago, so its index is looked up only now.
    const int at = store.indexOfLink(article);
    if (at < 0) return false;  // removed meanwhile
    const Dict a = store.dict(at);
    // The quantity is passed in hundredths: 2 pieces become 200.
    return addArtikelToFakt(docs, front, &a, false, lineAtEnd, quantity * 100, defaultPrice, nullptr, defaultRate)
        >= 0;
}

BarcodeScan::Outcome BarcodeScan::scan(Documents& docs, int front, const QString& code, bool fromScan)
{
    if (front < 0) {
        errBox(QStringLiteral("|Es ist kein Formular geöffnet"));
        return Outcome::NoDocument;
    }
    designation_.clear();
    const int k = findArticleForCode(articles(), code, shown_);
    // An unknown code changes only the designation; the waiting article and its count stay.
    if (k < 0) {
        designation_ = QStringLiteral("Kein Artikel gefunden!");
        return Outcome::NotFound;
    }
    const ArticleStore& store = articles().store();
    designation_ = dicString(store.dict(k), KEY("ArtklBezeich"));
    const Link found = store.linkAt(k);
    if (!fromScan) {
        add(docs, front, found, quantity_);
        quantity_ = 1;
        waiting_ = found;
        return Outcome::Added;
    }
    if (found == waiting_) {
        ++quantity_;
        return Outcome::Waiting;
    }
    Outcome outcome = Outcome::Waiting;
    // Scanning A, A, B adds A with quantity 2 here and leaves B waiting with quantity 1. On the
    // very first scan nothing waits, so no line is added.
    if (waiting_ != 0) {
        if (add(docs, front, waiting_, quantity_)) outcome = Outcome::Added;
        quantity_ = 1;
    }
    waiting_ = found;
    return outcome;
}
