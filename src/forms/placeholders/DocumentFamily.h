#pragma once
#include "forms/placeholders/PlaceholderFamily.h"

// The document placeholders (F...: kind, dates, numbers, totals, VAT, cash
// discount, weights) of the record context's document, and the line values
// (A...: unit price, discount, line total, days) the document layout leaves in
// the run state for the line being placed. Tried while a document is set.
PlaceholderFamily& documentFamily();
