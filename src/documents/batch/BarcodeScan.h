#pragma once
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QString>
#include <functional>

class Articles;
class Documents;

// Which articles a scanned code may find: those the article list shows.
using ArticleShownTest = std::function<bool(const Dict& article)>;

// Whether the article answers a scanned code: its "ArtklEAN" contains the
// code, ignoring case. An empty code answers nothing.
bool answersEan(const Dict& article, const QString& code);
// The article of the list for the code: the first shown one whose EAN is the
// code, else the first shown one whose EAN contains it (a short scan inside a
// longer code); -1 when none.
int findArticleForCode(const Articles& arts, const QString& code, const ArticleShownTest& shown);

// The bar-code entry into the front document. A scanned article waits; the
// same article scanned again counts up its quantity, another one adds the
// waiting article as a line and waits itself. "Take now" adds the article of
// the code at once and lets it stay the waiting one. The waiting article is
// held by Link, so that a re-sorted article list cannot change it.
class BarcodeScan {
public:
    enum class Outcome { NoDocument, NotFound, Waiting, Added };
    explicit BarcodeScan(ArticleShownTest shown = {});

    // Nothing waits, quantity 1.
    void reset();
    // One code for document `front` (-1: no document window is in front;
    // the user is told so). fromScan: a scan; else "take now".
    Outcome scan(Documents& docs, int front, const QString& code, bool fromScan);

    int64_t quantity() const { return quantity_; }
    Link waiting() const { return waiting_; }
    // The designation of the last article found, "Kein Artikel gefunden!" or "Noch kein Artikel".
    const QString& designation() const { return designation_; }

private:
    bool add(Documents& docs, int front, Link article, int64_t quantity);

    ArticleShownTest shown_;
    Link waiting_ = 0;
    int64_t quantity_ = 1;
    QString designation_;
};
