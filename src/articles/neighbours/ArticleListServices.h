#pragma once
#include <cstdint>

// What the article list asks of the documents: the articles' sales figures
// ("Umsatz", "Gewinn", "Verkauft") recomputed for a period. The documents
// implement it; until they are wired the commands that need it are disabled.
class ArticleListServices {
public:
    virtual ~ArticleListServices() = default;
    virtual bool available() { return false; }
    // Asks for a period (this year at first, then the last one chosen) and
    // recomputes the figures for it; true when it did.
    virtual bool calcGewinn(bool /*optionKey*/) { return false; }
    // Recomputes the figures from the documents of [firstDay, lastDay].
    virtual void sumUmsatzZeitraum(uint16_t /*firstDay*/, uint16_t /*lastDay*/) {}
};

ArticleListServices& articleListServices();
void setArticleListServices(ArticleListServices* s);  // nullptr restores the inert one
