#pragma once

class ClFaktur;

// Gives the document list's action-menu entries their work: batch output,
// completion, merging, receivables, the group assignment of the marked
// documents, the exports, and what filters 20 (patch numbers read from a file)
// and 26 (groups and projects chosen) prepare. The bank hand-over is not
// connected and stays disabled.
void connectDocumentListActions(ClFaktur& list);
