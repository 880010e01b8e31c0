/*
 * Holds the history in use; comparing its address with the inert object's tells whether a real one
 * is set.
 */
#include "articles/neighbours/ArticleHistory.h"

namespace {
InertArticleHistory inert;
ArticleHistory* current = &inert;
} // namespace

ArticleHistory& articleHistory() { return *current; }
void setArticleHistory(ArticleHistory* history) { current = history ? history : &inert; }
bool articleHistoryAvailable() { return current != &inert; }
