#pragma once
#include <QColor>
#include <QString>
#include <optional>
#include <vector>

class Documents;
class Persons;

// The sort code of a column of the document list, or -1 for a column the
// table is not sorted by (the dates of the order workflow, ...).
int faktSortCodeOfColumn(const QString& ident);
// A header sort: the column and its direction are kept in the documents
// file's root ("SortKey", "SortReverse": ascending) and in the table's
// direction; a column with a sort code sorts the table. Answers whether it did.
bool sortFakturByColumn(Documents& docs, const QString& ident, bool ascending);

// Deletes the documents at these table indices (any order), from the end of
// the table to its start: softly, so a deleted one goes for good. Answers how
// many were deleted.
int deleteFakturRecords(Documents& docs, std::vector<int> indices);

// The kind's colour in "FaktColorArray" (16 entries; none: the standard text colour).
void setFaktKindColor(int kind, const std::optional<QColor>& colour);

// The diagnostic of new documents with Master and Alt: every customer whose
// "LastBuy" lies before the invoice date of one of his documents is listed
// in the message window and marked changed, so that he is sent again.
// Answers how many lines were listed.
int listWrongLastBuy(const Documents& docs, Persons& pers);
