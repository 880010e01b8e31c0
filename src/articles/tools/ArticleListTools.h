#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <optional>

class ArticleList;
class ArticleListServices;

// The article list's actions on its marked displayed articles (in display
// order) beyond new, edit, delete and take: duplicate, bundles, type,
// employee, inactive, currency and the yearly profit table. Questions and
// messages go through the prompter; every article changed is marked changed.

// A copy of the first marked article (a new Link, a new number unless the list
// keeps numbers, active, at the source's position), the list sorted again,
// opened as a new entry; then it names its source ("SourceLink").
std::optional<Dict> duplicateArticle(ArticleList& list);

// A new bundle of the marked articles: one member of quantity 1,00 each, the
// sum of their VK1 on the tax side of the first priced one, their purchase
// prices and weights, their first info texts; opened as a new entry. Marked
// articles of another VAT slot than the first priced one are reported (the
// bundle is made all the same).
std::optional<Dict> buildBundle(ArticleList& list);

// After a question: VK1, the weight and purchase row 0 of the current supplier
// of every marked bundle from its members (a gross purchase entry gets the
// gross sum). Answers the number of bundles changed.
int64_t calcBundlePrices(ArticleList& list);

// "Mitarbeiter" := the employee's Link; "FormArtklType" := 6 ("Zeitartikel");
// after a question "Inaktiv". Each answers the number of articles changed.
int64_t setMitarbeiterOfMarked(ArticleList& list, int64_t employeeLink);
int64_t setZeitArtikelOfMarked(ArticleList& list);
int64_t setInaktivOfMarked(ArticleList& list);

// After a question: every marked article not kept in Euro gets all its sale
// price rows, its purchase rows and its members' fixed prices divided by
// "EuroFaktor" (half away from zero) and is kept in Euro from then on. Refused
// with a message while the factor is not set. Answers the number converted.
int64_t convMarkedToEuro(ArticleList& list);

// The yearly profit table: a head line "Jahr" and the names of the marked
// articles, then one line per year from firstYear to lastYear with each
// article's "Gewinn" of that calendar year, recomputed by the services (the
// last year's figures stay in the articles). Tab-separated; a tab or line
// break inside a name becomes a blank.
QString profitTableText(ArticleList& list, ArticleListServices& services, int firstYear, int lastYear);
// Asks the period (this calendar year at first) and the file, and writes the
// table as UTF-8 with byte-order mark. True when a file was written.
bool exportProfitTable(ArticleList& list, ArticleListServices& services, bool optionKey);
