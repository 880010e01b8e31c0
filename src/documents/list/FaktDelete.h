#pragma once

class Documents;

// Deletes document `index`: softly (it keeps its place with "Deleted", marked
// changed, so that the deletion reaches the other machines) unless hard is
// asked for or it is deleted already; then it goes for good with its
// dictionary. Its editor closes and its mark goes first. Answers whether it
// stays in the table.
bool deleteFaktRecord(Documents& docs, int index, bool soft);
