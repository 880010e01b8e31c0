#pragma once
#include "core/values/Values.h"

#include <cstdint>

// The edit dialogs of articles, as the store and the list ask for them. The
// article dialog implements it; until it exists no dialog opens.
class ArticleDialogs {
public:
    virtual ~ArticleDialogs() = default;
    // Opens the article's dialog (disp its row in the list, -1 none), or brings
    // its open one to the front; answers whether a new dialog opened.
    virtual bool open(const Dict& article, int64_t disp, bool newEntry, bool modal) = 0;
    // Closes the article's dialog when one is open.
    virtual void close(const Dict& article) = 0;
    virtual bool isOpen(const Dict& article) = 0;
};

ArticleDialogs& articleDialogs();
void setArticleDialogs(ArticleDialogs* dialogs);  // nullptr restores the inert one

class InertArticleDialogs : public ArticleDialogs {
public:
    bool open(const Dict&, int64_t, bool, bool) override { return false; }
    void close(const Dict&) override {}
    bool isOpen(const Dict&) override { return false; }
};
