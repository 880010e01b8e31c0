#pragma once
#include "core/values/RichText.h"

class QTextDocument;

// Rich texts of records edited in a Qt text field. The document shows what
// Qt can show of every run (font family and face, size, colour, underline,
// strike-through, super- and subscript, links, paragraph alignment, indents,
// spacing, tab stops) and keeps each run's own attributes in its format, so
// that reading the document back gives every run as it was wherever the
// user did not change it: a double underline, a colour's exact components,
// the font's PostScript name and flags, a baseline offset stay as they came.
// What the user changed is taken from what the document shows. Pictures
// pasted into the field are not kept: stored rich texts hold none.

// Replaces the document's content by the text.
void setDocumentRichText(QTextDocument& document, const RichText& text);

// The document's content as a rich text.
RichText documentRichText(const QTextDocument& document);
