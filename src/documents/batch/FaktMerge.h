#pragma once
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QStringList>
#include <optional>
#include <vector>

class Documents;

// The heading lines a merge puts in front of the lines of each merged
// document ("UseConflateText", "ConflateText"): three form-text lines with
// placeholders, laid out for the source document. Empty texts are filled
// with " ", "<FART> Nr. <FNR> vom <FDATUM>", " " when read.
struct ConflateSettings {
    bool useHeadings = false;
    QStringList texts;  // always three
};
ConflateSettings conflateSettings();
void setConflateSettings(const ConflateSettings& settings);

// The article whose text lines carry the headings ("Trennfeld"), made in the
// article list when it is not there.
std::optional<Dict> trennfeldArticle();

// A heading text laid out as one form line for document `index`.
QString layoutHeading(Documents& docs, int index, const QString& text);

// Merges the documents (table indices, in display order) into a new draft:
// with headings on, before each source's lines a text line for each heading
// that is not empty, then a copy of the source's lines; the new document
// counts as taken out of (put back into) stock only when every source does;
// it takes the customer of the last source when that customer exists. The
// sources stay as they are; the table is sorted again. Answers the new
// document's Link, 0 when none was made.
Link zusammenfassen(Documents& docs, const std::vector<int>& indices);
