#pragma once

class ClFaktur;

// Gives the document list's action-menu entries their work: batch output,
// completion, merging, receivables, the group assignment of the marked
// documents, the hand-over to the banking program, the exports, and what
// filters 20 (patch numbers read from a file) and 26 (groups and projects
// chosen) prepare.
void connectDocumentListActions(ClFaktur& list);
