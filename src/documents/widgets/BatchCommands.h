#pragma once
#include "framework/store/Link.h"

#include <vector>

// The document list's actions on its marked documents, each with its panels
// and dialogs. `marked` are the table indices of the marked documents in
// display order. The list redisplays itself afterwards.

// Batch output: print (the print panel for the first document only, the
// others with its settings), save as PDF (a save panel per document), mail
// with PDF or as text (the subject dialog for two or more). 0 done, -1
// cancelled or ended at a document that did not go out (a message names it).
int stapeldruck(const std::vector<int>& marked);
int savePDF(const std::vector<int>& marked);
int emailPDF(const std::vector<int>& marked);
int emailText(const std::vector<int>& marked);

// "Erledigen": completes every marked document; how many were completed.
int erledigen(const std::vector<int>& marked);

// Merges the marked documents into a new one after the merge dialog and
// opens it in its window; its Link, 0 when cancelled.
Link zusammenfassen(const std::vector<int>& marked);

// The receivables summary over the whole table (the marks do not count).
int showForderungen(const std::vector<int>& marked = {});

// The group and project choice of the list's filter; the exit code (0 OK).
int64_t openProjektFilter(bool hide);
