#pragma once
#include <QString>
#include <cstdint>

class ArticleList;

// The article list's window title and info line: the sales and profit of the
// marked displayed articles in the main currency, the marked, displayed and
// all articles; with the Debug switch the deleted ones, the Links indexed and
// the archived size of the marked ones. While the person list chose a
// supplier who exists, the title names the supplier.
struct ArticleInfoLine {
    QString title;
    QString text;
};
ArticleInfoLine articleInfoLine(const ArticleList& list, int64_t selectedRows);
