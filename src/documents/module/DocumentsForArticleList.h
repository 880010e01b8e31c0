#pragma once
#include "articles/neighbours/ArticleListServices.h"
#include "core/units/PeriodChoice.h"

// The article list's sales figures from the documents of a period.
class DocumentsForArticleList : public ArticleListServices {
public:
    bool available() override { return true; }
    bool calcGewinn(bool optionKey) override;
    void sumUmsatzZeitraum(uint16_t firstDay, uint16_t lastDay) override;

private:
    PeriodValues period_;
};
