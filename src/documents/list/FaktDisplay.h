#pragma once
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <unordered_set>
#include <vector>

class Documents;
class ListState;
struct FaktRecord;

// The visible period of the document list, as day numbers (both ends included).
struct FaktListContext {
    uint16_t timeStart = 0;
    uint16_t timeEnd = 65535;
};

// The leading whole number of a search text, as the search compares it with
// the document numbers and the gross total (0 when the text starts otherwise).
int64_t faktSearchNumber(const QString& text);

// The display pass of the document list and what it keeps between passes:
// the period, the person of filter 17, the documents with marked articles
// (filter 18), the orders that can be delivered (filter 16) and the
// patch-number rows (filter 20). It decides first on the fixed-size record
// and the store's figures, reads a dictionary only for what they cannot
// answer, and searches the prepared texts. While the user types on, a search
// that only narrows tests just the documents shown before.
class FaktDisplay {
public:
    struct Input {
        int64_t filter = 0;
        // Filter 17 without a person of its own: the Links of the persons
        // marked in the person list's display.
        QSet<int64_t> markedPersons;
    };
    // Rebuilds the display of `state` (a list over the documents' store).
    void run(ListState& state, Documents& docs, const Input& in);
    // The next pass tests every document again.
    void forget() { valid_ = false; }

    const FaktListContext& context() const { return context_; }
    // Filter 17: 0 shows the documents of the marked persons, else those of this one.
    Link faktFilterPersLink() const { return persLink_; }
    void setFaktFilterPersLink(Link link);
    // Filter 18 finds anew which documents hold marked articles at its next pass.
    void requestMarkedArticles();
    // Filter 16 recomputes the articles' order figures at its next pass.
    void requestOpenOrders();
    // The patch-number rows of filter 20 ("Nummer", "Anzahl", "Einzelpreis", ...).
    void setAufnaeherArray(const Array& rows);
    const Array& aufnaeherArray() const { return aufnaeher_; }

    // What the filters test, for one document (table index).
    bool inPeriod(const FaktRecord& r) const;

private:
    void findMarkedArticles(Documents& docs);
    void findOpenOrders(Documents& docs);

    FaktListContext context_;
    Link persLink_ = 0;
    bool markedArticlesRequested_ = false;
    std::unordered_set<int64_t> markedArticleDocs_;  // Links
    bool openOrdersRequested_ = true;
    uint64_t openOrdersGeneration_ = ~0ull;
    std::unordered_set<int64_t> openOrderDocs_;  // Links
    Array aufnaeher_;

    // What the last pass showed, for a search that narrows.
    bool valid_ = false;
    struct Signature {
        int64_t filter = -1;
        uint64_t generation = 0;
        uint16_t start = 0, end = 0;
        bool showDone = false, restricted = false;
        int64_t employee = 0, persLink = 0, version = 0;
        bool operator==(const Signature&) const = default;
    } signature_;
    int64_t version_ = 0;  // counts the requests and the rows given
    QStringList words_;
    std::vector<int> shown_;
};
