#pragma once
#include "framework/store/Link.h"

#include <vector>

// The sales history the article list opens for its marked articles; the
// documents implement it. Until they do, the list offers no history.
class ArticleHistory {
public:
    virtual ~ArticleHistory() = default;
    // The lines of the documents that hold one of the articles, or (none and a
    // customer) every line of that customer's documents.
    virtual void openHistory(const std::vector<Link>& articleLinks, Link kundeLink) = 0;
};

ArticleHistory& articleHistory();
void setArticleHistory(ArticleHistory* history);  // nullptr restores the inert one
// Whether a real history is in place.
bool articleHistoryAvailable();

class InertArticleHistory : public ArticleHistory {
public:
    void openHistory(const std::vector<Link>&, Link) override {}
};
