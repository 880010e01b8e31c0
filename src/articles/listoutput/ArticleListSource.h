#pragma once
#include "framework/neighbours/ListOutputSource.h"

class Articles;
class Persons;

// The article list as the list output places it: the article with the person
// of its current supplier, its info texts ("#I1", "#I2", ... by their place),
// "#N" after it, then its bundle members ("#B"). The sum is the purchase value
// of the stock, as the article placeholder of that value gives it.
class ArticleListSource final : public DisplayedListSource {
public:
    ArticleListSource(const ListState& state, Articles& articles, Persons& persons)
        : DisplayedListSource(state), arts_(articles), pers_(persons)
    {
    }
    QString moduleName() const override { return QStringLiteral("Artikel"); }
    ListOutputEntry entry(int row) override;

private:
    Articles& arts_;
    Persons& pers_;
};

// The article list's list output for the program (the running company's articles and persons).
void installArticleListSource();
