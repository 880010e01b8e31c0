#pragma once
#include <QString>
#include <vector>

class Documents;

// What an export did. Nothing is written unless every document could be
// carried; the message (German, "|" for line breaks) is for the caller to show.
struct ExportResult {
    bool written = false;
    QString message;       // empty when written, or when the run itself already said why
    int documents = 0;     // documents in the file
};

// The marked documents in table order, each once: the indices of the list's
// marks that are in the table, sorted. The exports walk these, whether or
// not the list shows them.
std::vector<int> exportOrder(const Documents& docs, std::vector<int> marked);
// Every document of the table whose record carries the mark bit, in table order.
std::vector<int> markedDocuments(const Documents& docs);

// "<title of the document>: <why>" for a message that names the document.
QString documentMessage(Documents& docs, int index, const QString& why);
