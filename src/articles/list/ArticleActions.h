#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <optional>

class ArticleList;

// The article list's own actions, as its window runs them on the marked
// displayed articles (in display order); every question and message goes
// through the prompter.

// A new article: from the template "ArtikelDefault" when the Option key and
// the setting "DefaultWithoutAlt" differ; placed after the first marked
// article; in the group the list shows (without template); opened in its
// dialog. None when the list is full.
std::optional<Dict> newArticleEntry(ArticleList& list, bool option);
// The same article without opening it (the dialog's Next on a new article opens it in place).
std::optional<Dict> makeNewArticle(ArticleList& list, bool option);

// The first marked article opens in its dialog; with the Option key the
// marked articles are marked changed (after a question), so that they are
// saved and sent again. Answers whether anything happened.
bool editArticleEntry(ArticleList& list, bool option);

// Why the marked articles cannot be deleted, tested on them alone: a document
// still holds one, or a bundle that is not deleted with them still holds one.
// Empty when they can go.
QString articleDeleteRefusal(const ArticleList& list);
// Deletes the marked articles softly after the refusal check and the delete
// question; answers the number deleted.
int64_t deleteArticleEntries(ArticleList& list);

// Inserts the marked articles into the front document (asking first when it
// is no draft any more and the setting "WarnArtikelInsert" is on); the first
// refused one stops. Answers the number inserted.
int64_t takeArticleEntries(ArticleList& list);

// Sets supplier entry 0 of the marked articles to the person (its Link and
// display name; none, Link 0, removes both) after a question. Answers the
// number of articles changed.
int64_t setFirstSupplierOfMarked(ArticleList& list, int64_t personLink);
