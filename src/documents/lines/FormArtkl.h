#pragma once
#include "core/values/Values.h"

#include <cstdint>

class Documents;

// The lines of a document ("FormArtklArray", in print order). A line made
// from an article keeps its price for the document's customer, quantity, VAT
// rate, discount, price units, purchase price, texts and bundle members, so
// the document keeps its prices when the article changes later.

// What a new line takes when the caller does not say otherwise.
constexpr int64_t lineAtEnd = -1;
constexpr int64_t defaultQuantity = -1;
constexpr int64_t defaultPrice = -1;
constexpr int64_t defaultRate = -1;

// Adds the article to document `index` as a new line at `position` (or at
// the end); a bundle whose members are sold separately ("MemberSeparate")
// adds each member as a line of its own, in the members' order. text, when
// not null, is printed instead of the article's designation. openDialog opens
// the line editor on the new line. Answers the index of the (last) new line,
// or -1 (no article, a letter, refused by the user).
int64_t addArtikelToFakt(Documents& docs, int index, const Dict* article, bool openDialog, int64_t position,
                         int64_t quantity, int64_t price, const QString* text, int64_t rate);
// One new line from the article, with the same arguments.
int64_t newFormArtkl(Documents& docs, int index, const Dict& article, bool openDialog, int64_t position,
                     int64_t quantity, int64_t price, const QString* text, int64_t rate);

// Inserts an empty line at the position (at the end for lineAtEnd or past
// it) and marks the document list changed; answers its index.
int64_t insertFormArtkl(Documents& docs, Array& lines, int64_t position);
// "FaktBeginDate" and "FaktEndeDate": the earliest begin and the latest end
// of the lines' periods (both removed when no line has one).
void updateFaktDates(Dict& document);
// Moves line `from` to `to` (to the end for lineAtEnd) and marks the document changed.
void moveFormArtkl(Documents& docs, int index, int64_t from, int64_t to);
// Removes the line and marks the document changed.
void removeFormArtkl(Documents& docs, int index, int64_t line);
