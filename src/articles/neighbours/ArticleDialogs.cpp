/*
 * Holds the dialogs in use behind a pointer that is never null, so callers need no check.
 */
#include "articles/neighbours/ArticleDialogs.h"

namespace {
InertArticleDialogs inert;
ArticleDialogs* current = &inert;
} // namespace

ArticleDialogs& articleDialogs() { return *current; }
void setArticleDialogs(ArticleDialogs* dialogs) { current = dialogs ? dialogs : &inert; }
