#pragma once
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
    void markStale() { stale_ = true; }
    // A document changed or was appended.
    void follow(const DocumentStore& store, int index);

private:
    static Row read(const DocumentStore& store, int index);
    mutable std::vector<Row> rows_;
    mutable bool stale_ = true;
};
