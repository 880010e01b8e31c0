#pragma once
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

class DocumentStore;

// What the document list's filters and search read of every document beyond
// its fixed-size record, kept by table index beside the records: the
// employee, the source document number, the value date and the reminder
// time. The store renews a document's row whenever it is told of a change,
// and builds all rows anew (when first asked) after a load, a sort or a
// removal, so a pass over 100,000 documents reads no dictionary for them.
class FaktListFigures {
public:
    struct Row {
        int64_t mitarbeiter = 0;   // "Mitarbeiter"
        int64_t srcFaktNr = 0;     // "SrcFaktNr"
        int64_t valutaDay = -1;    // day number of "ValutaDate", -1 when none
        double remindTime = NAN;   // "RemindTime" in seconds since 2001, NaN when none
        bool hasRemind() const { return !std::isnan(remindTime); }
    };

    // The row of a document; the rows are made first when they are stale.
    const Row& row(const DocumentStore& store, int index) const;
    void ensure(const DocumentStore& store) const;
    // The records were replaced: everything is made anew.
    void markStale();
    // A document changed or was appended.
    void follow(const DocumentStore& store, int index);
    // A document was removed; those behind it moved down.
    void removed(int index);
    // The table was reordered: by the sort that announced its order (then
    // the rows follow it), else by someone else (then they are made anew).
    void reordered();
    // The sort is about to reorder the table: order[i] is the old index now at i.
    void expectOrder(std::vector<int> order) { pendingOrder_ = std::move(order); }

    // The folded text a text sort ordered each document by, kept for the next
    // sort by the same code and dropped for a document when it changes.
    struct SortText {
        QString text;
        std::array<uint64_t, 2> head{};  // its first eight units, four to a word
        bool valid = false;
    };
    // The texts of the sort code, as many as there are documents (those of
    // another code are dropped).
    std::vector<SortText>& sortTexts(int code, int count);

private:
    static Row read(const DocumentStore& store, int index);
    mutable std::vector<Row> rows_;
    mutable bool stale_ = true;
    std::vector<int> pendingOrder_;
    int sortCode_ = -1;
    std::vector<SortText> texts_;
};
