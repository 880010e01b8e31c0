/*
 * The base class itself serves as the inert object, since its defaults refuse or do nothing.
 */
#include "articles/neighbours/ArticleListServices.h"

namespace {
ArticleListServices inert;
ArticleListServices* current = &inert;
} // namespace

ArticleListServices& articleListServices() { return *current; }
void setArticleListServices(ArticleListServices* s) { current = s ? s : &inert; }
