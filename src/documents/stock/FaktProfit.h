#pragma once
#include <cstdint>
#include <unordered_map>

class Documents;

// Profit and sales of documents. Amounts are in the main currency.

// The document's profit ("Gewinn") from its lines: each line's sale amount
// (less its discount and the document discount, net) less its purchase
// amount (the other way for a credit note). Lines without an article, text
// lines, subtotals and lines not available (except on a purchase order) do
// not count. withPerson adds to the customer's "Umsatz", "Gewinn" and
// "Käufe", withArticles to each article's "Umsatz", "Gewinn" and "Verkauft".
// A layout pass asks for neither, so laying out never changes those sums.
void calcFaktGewinn(Documents& docs, int index, bool withPerson, bool withArticles, bool creditNote);

// The period sums: "Umsatz", "Gewinn" and "Verkauft" of every article (with
// persons "Umsatz", "Gewinn" and "Käufe" of every person) from the documents
// of the period [firstDay, lastDay]: by their invoice or credit-note date
// (with byDeliveryDate their delivery-note date), or with the setting
// "CalcBestell" by their purchase-order date.
void sumUmsatzZeitraum(Documents& docs, bool withPersons, uint16_t firstDay, uint16_t lastDay, bool byDeliveryDate);

// What the article list shows without changing the articles, by article Link.
struct ArticleSales {
    int64_t verkauft = 0, umsatz = 0, gewinn = 0;
};
// Mode 0: the quantities of the documents marked in the document list; mode
// 1: quantities, sales and profit of the invoices and credit notes of the
// first person marked in the person list.
std::unordered_map<int64_t, ArticleSales> articleSalesFigures(Documents& docs, int mode);
