#pragma once
#include "core/values/Values.h"

#include <optional>
#include <vector>

class Documents;

// The document list's export commands. Each takes the documents the list has
// marked (table indices, in any order), asks for the file with the save panel
// (or prints), exports and shows what went wrong. 0 when it was done, -1 when
// the panel was cancelled or nothing was written.

// "exportFaktur": the document list as CSV.
int exportFakturCommand(Documents& docs, const std::vector<int>& marked);
// "exportDHL": the DHL shipment list.
int exportDHLCommand(Documents& docs, const std::vector<int>& marked);
// "exportDPD": the DPD shipment list.
int exportDPDCommand(Documents& docs, const std::vector<int>& marked);
// "bag": the billing file; the billed documents are flagged once it is written.
int bagAbrechnungCommand(Documents& docs, const std::vector<int>& marked);
// "vendrik": prints the overview of the first marked article of the article
// list across the documents (the print panel first).
int listeVendrikCommand(Documents& docs, const std::vector<int>& marked);

// Filter 20 of the list: the patch-number list from a file the user chooses.
// Nil when the panel was cancelled or the file could not be read (its message
// shown); the list then keeps the rows it had.
std::optional<Array> importAufnaeherCommand();
