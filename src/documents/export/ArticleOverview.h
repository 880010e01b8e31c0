#pragma once
#include "core/values/Values.h"

#include <QString>
#include <vector>

class Documents;
class FormRows;

// The printed overview of one article across documents: the article with its
// stock, then per document that holds it its date, number, quantity and the
// stock that remains when the documents before it and it are delivered.

// The built-in form text ("Übersicht für Vendrik"), in Helvetica 11 points.
RichText articleOverviewFormText();
QString articleOverviewFormName();

// Lays the overview of `article` over the documents (table indices, walked in
// table order) out into rows at zoom 1. A document's quantity is the sum of
// the article's quantity over its lines, bundle members included; documents
// without the article are left out. Answers the number of documents listed,
// or -1 when the layout failed.
int layoutArticleOverview(Documents& docs, const std::vector<int>& marked, const Dict& article, FormRows& rows);
