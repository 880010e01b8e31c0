#pragma once
#include <cstdint>

class Documents;
struct FaktRecord;

// Document and invoice numbers, given when a document is output for the
// first time. Settings: "NextFaktNr" and "NextRechNr" (0: none) start a
// first-free search, else numbers follow the highest; "FaktNr1NewYear"
// (default on) counts per calendar year; "GutschriftRechNr" (default off)
// gives credit notes invoice numbers as well. Deleted documents do not block
// a document number; an invoice number once issued is never given again.

// Gives document `index` its missing numbers and marks it changed (called by
// the output after the date of the current kind was set).
void setFaktNrRechNr(Documents& docs, int index);
// The document has no document number yet.
bool isFaktEntwurf(Documents& docs, int index);

// Whether documents of the kind get an invoice number.
bool kindHasRechNr(int kind);
// The year an invoice number of the record counts for.
int rechNrYear(const FaktRecord& rec);
// The number the next document of the year would get.
int64_t nextFaktNr(Documents& docs, int year);
// The number the next invoice of the year would get.
int64_t nextRechNr(Documents& docs, int year);
