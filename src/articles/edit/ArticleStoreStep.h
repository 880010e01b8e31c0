#pragma once
#include <QImage>
#include <optional>
#include <vector>

#include "core/values/Values.h"

class Articles;
class RecordEdit;

// What the article dialog hands over when it stores, beside its working copy.
struct ArticleStoreRequest {
    bool ask = false;  // "Datensatz wurde geändert" is asked first
    // The picture the user gave (a null picture removes it), already in the
    // working copy; its file is written once the article is stored.
    std::optional<QImage> picture {};
};

enum class ArticleStoreResult {
    Stored,     // written and marked changed
    Unchanged,  // nothing edited: nothing written, nothing marked, no calendar call
    Discarded,  // "Nicht sichern": the record stays as it was
    Refused,    // a check failed or the user went back: the dialog stays open
};

// The store step of the article dialog (collectData): the article number
// (there, and no other article's that is not deleted, compared exactly), no
// price on a separator or subtotal, the question, the size check with the
// sync's measure; then the working copy goes into the record, and only then
// the calendar event, the picture file and the groups' member counts. Stock and sales figures changed
// meanwhile are kept unless the user changed them. A deleted article that is
// stored is taken back.
ArticleStoreResult storeArticle(Articles& arts, RecordEdit& edit, const ArticleStoreRequest& request);

// The figures of an article that documents and stock keep up to date.
const std::vector<Key>& articleRunningFigures();
