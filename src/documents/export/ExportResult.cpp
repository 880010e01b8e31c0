/*
 * Holds what the exports share: the order in which they walk the documents, the search for marked
 * ones, and messages that begin with a document's title.
 */
#include "documents/export/ExportResult.h"

#include "core/tables/RecordHead.h"
#include "documents/functions/FaktTitle.h"
#include "documents/store/Documents.h"

#include <algorithm>

std::vector<int> exportOrder(const Documents& docs, std::vector<int> marked)
{
    std::erase_if(marked, [&](int i) { return !docs.store().contains(i); });
    std::sort(marked.begin(), marked.end());
    // unique removes only neighbouring duplicates and so relies on the sort before it: {7, 3, 7}
    // gives {3, 7}.
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    return marked;
}

std::vector<int> markedDocuments(const Documents& docs)
{
    std::vector<int> out;
    for (int i = 0; i < docs.count(); ++i)
        if (docs.record(i)->bit & recordMark) out.push_back(i);
    return out;
}

QString documentMessage(Documents& docs, int index, const QString& why)
{
    return faktTitle(docs, index, docs.record(index)->fStatus) + QStringLiteral(":|") + why;
}
