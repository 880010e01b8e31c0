#pragma once
#include "core/files/IoResult.h"
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QString>
#include <cstdint>
#include <vector>

class Articles;
class Documents;

// The sales history: every document line that holds one of a set of articles,
// or every line of one customer's documents, as rows of their own (one
// dictionary per line: "FaktLink", "PersLink", "ArtklLink", "FaktArt",
// "Artikel", "ArtklNr", "PersName", "Date", "RechNr", "Anzahl", "Brutto",
// "Netto", and "BeginDate"/"EndeDate" for a rented line). Prices are the gross
// (and net) price of one unit after the line's and the document's discount,
// negative for purchase orders and credit notes.
struct HistoryRequest {
    std::vector<Link> articles;  // the articles asked for; empty with a customer
    Link customer = 0;           // 0: none
    int64_t kindFilter = -1;     // -1 all kinds; 4 also takes the reminders (5 to 7)
    // Also lines of bundles whose members include articles marked in the article list.
    bool addBundleMembers = false;
};

// Walks the visible documents in table order. Only the lines that are
// listed are read further than their article's Link.
Array calcHistory(Documents& docs, Articles& arts, const HistoryRequest& request);

// The rows dated within [start, end] that hold every blank-separated word of
// the search in "Artikel" or "PersName" (ignoring case), as indices into rows.
std::vector<int> historyDisplay(const Array& rows, int64_t start, int64_t end, const QString& search);

// What the info line sums over the chosen rows: the quantity in whole units
// (truncated) and the net and gross amounts in cents.
struct HistorySums {
    int64_t anzahl = 0;
    int64_t netto = 0;
    int64_t brutto = 0;
};
HistorySums historySums(const Array& rows, const std::vector<int>& chosen);
QString historyInfoText(const HistorySums& sums);

// The texts of a row's cells and of the file.
QString historyAmountText(int64_t cents);
QString historyKindText(const Array& formArtArray, int64_t kind);
QString historyRentalText(const Value& date);

// The tab-separated text of the chosen rows (header line first).
QString historyExportText(const Array& rows, const std::vector<int>& chosen, const Array& formArtArray);
// Writes it as UTF-8 with a byte-order mark.
IoResult writeHistoryFile(const QString& path, const Array& rows, const std::vector<int>& chosen,
                          const Array& formArtArray);
