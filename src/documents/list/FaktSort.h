#pragma once
#include <cstdint>

class Documents;

// Sorts the document table by a sort code (0 the date of the current kind,
// 1 the change time, 2 the Link, ... 30; above 30 the document number) in
// the direction of the table's sortDirection (set: ascending). Equal keys are
// ordered by document number the same way, then keep their order. Marks the
// list changed and gives open windows the new indices.
void sortFakturList(Documents& docs, int sortCode);

// The sort code in force (the table's sortCode).
int currentFakturSortCode();
