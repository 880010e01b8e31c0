#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <optional>

struct FaktRecord;

// The invoice numbers of documents that were deleted after they got them.
// An invoice number once issued is never given out again, also after its
// document is gone for good, so the numbers are kept in the root dictionary
// of the documents file ("RechNrVergeben": per year as text, the numbers as
// an index set), by the years of the document's invoice, credit-note and
// kind-11 dates (today's year when it has none of them).
class IssuedRechNr {
public:
    // Takes the numbers kept in a root dictionary (a fresh one or one just loaded).
    void adopt(const Dict& root);
    // The record's invoice number counts as issued from now on.
    void remember(const FaktRecord& rec);

    // Numbers of the year, or of every year.
    bool contains(int64_t nr, std::optional<int> year) const;
    // The first number from `from` on that is not kept.
    int64_t firstFreeFrom(int64_t from, std::optional<int> year) const;
    // The highest number kept; 0 when none is.
    int64_t highest(std::optional<int> year) const;

private:
    Dict root_;
    Dict byYear_;   // the root's numbers by year (made by the first number kept)
    IndexSet all_;  // every year's numbers
};

// The first index from `from` on that the set does not hold.
int64_t firstIndexNotIn(const IndexSet& set, int64_t from);
