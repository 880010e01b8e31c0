#pragma once
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <cstdint>
#include <optional>
#include <vector>

class Documents;

// The commands of a document window that change documents; every question
// goes through the prompter, every changed document is marked changed. The
// window lays its document out again afterwards.

// A copy of document `index` as a new draft (the choice of lines offered),
// open in its window; the table is sorted again. A line whose rate differs
// from its article's is reported in the error list. Answers the copy's Link,
// 0 when none was made.
Link duplicateDocument(Documents& docs, int index);
// The same copy as an English price inquiry: each line of an article that has
// an English version (number "<n>.E") takes that article and an English text.
Link duplicateAsPriceInquiry(Documents& docs, int index);
// The English text of a line for the English article's info text `info`.
QString priceInquiryText(const QString& text, const QString& remark, const QString& info);

// Completes the document: books it (unless "SofortBuchen" is 2), asks the two
// stock questions, sets it done. False when the booking was refused.
bool erledigeFaktur(Documents& docs, int index);
// The availability of every line from the stock ("FormArtklNichtDa").
void checkAvailability(Documents& docs, int index);
// Takes the goods out of stock / puts them into stock; done once already,
// the user is asked first. False when nothing happened.
bool takeOutOfStock(Documents& docs, int index);
bool putIntoStock(Documents& docs, int index);
// The prices, rates and currencies of the lines from the articles, after a
// question. False when the user cancelled.
bool recalcPrices(Documents& docs, int index);
// One purchase order per supplier of the lines (indices, top to bottom);
// answers the purchase orders made, by Link. The table is sorted again.
std::vector<Link> purchaseOrdersFromLines(Documents& docs, int index, const std::vector<int64_t>& lines);
// The first of the lines takes the article `marked` (none: the user is told
// so), after a question that may keep the line's designation and text.
// Answers whether a line was replaced.
bool replaceLineArticle(Documents& docs, int index, const std::vector<int64_t>& lines,
                        const std::optional<Dict>& marked);
