#pragma once
#include "core/values/Values.h"

class Documents;
class FormRows;

// The form text document `index` is laid out with: that of its kind in its
// form layout, brought up to date; empty when it has none.
RichText faktFormText(Documents& docs, int index);

// Lays document `index` out into rows as its window shows and its output
// prints it: the form text of its kind from its form layout, the head, the
// additional text above the lines, the column heads, the lines and totals,
// the note for customers without VAT, the text below the lines, the payment
// method's line and the info text; the row right after the last line row
// becomes kind 68. A form that asks for the page count is laid out twice. The
// rows get the letterheads of the document's form layout for its kind. With
// masterOptionKey (the window passes it) the rows show the layout's diagnostics
// (see loadFormat). 0, or -1 when the run could not start.
int layoutFaktur(Documents& docs, int index, FormRows& rows, bool masterOptionKey);

// The document as plain text, as its text output lays it out (no page heads or
// feet); with mailTextOnly only its form's mail-text lines ("#M"). Empty when
// it cannot be laid out.
QString faktPlainText(Documents& docs, int index, bool mailTextOnly);

// The first line of the given kind of the document's form (such as "#H", the
// mail subject) laid out with its placeholders for the document, trimmed;
// empty when the form has none.
QString faktFormLine(Documents& docs, int index, const QString& kind);
