/*
 * Ties the article, group and unit stores of a company to one root dictionary, which also carries
 * the sort column and direction. adopt gives the three stores the same root before it hands each
 * its list out of it, so lists and settings stay together in one dictionary. articles() answers
 * the set last given to setArticles, or a shared empty one before the first call and after
 * nullptr.
 */
#include "articles/store/Articles.h"

#include "framework/store/SideWork.h"
#include "articles/store/ArticleDefaults.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"

namespace {
Articles* current = nullptr;
}

Articles::Articles() : articles_(*this), groups_(QStringLiteral("Artikelgruppe")), units_(QStringLiteral("Einheit"))
{
    groups_.setChangeFlag(QStringLiteral("ArtklGroupBox"));
    groups_.setSetDeleteFlag(true);
    groups_.setSyncOrder(true);
    // The units are saved with the articles.
    units_.setChangeFlag(QStringLiteral("Artikel"));
    adopt(Dict());
}

void Articles::adopt(Dict root, PreparedSide* articles)
{
    root_ = root;
    for (RecordStore* s : std::initializer_list<RecordStore*>{&articles_, &groups_, &units_}) s->setRoot(root_);
    articles_.setData(dicArray(root_, KEY("ArtikelArray")), articles);
    groups_.setData(dicArray(root_, KEY("GroupArray")));
    units_.setData(dicArray(root_, KEY("EinheitArray")));
    missingArticleSilenced = false;
}

bool Articles::fillEmptyUnits()
{
    if (units_.count() > 0) return false;
    // This array shares its content with the store, so the appended units land in the store's own
    // data; reset and the change flag follow because the appends went past the store.
    Array a = units_.data();
    for (const Value& v : defaultEinheiten()) a.append(v);
    units_.reset();
    units_.setListChanged(true);
    return true;
}

std::optional<Dict> Articles::artikelDefault() const
{
    const Value* v = root_.find(KEY("ArtikelDefault"));
    if (!v || !v->isDict()) return std::nullopt;
    return v->toDict();
}

QString Articles::sortKey() const
{
    const QString k = dicString(root_, KEY("SortKey"));
    return k.isEmpty() ? QStringLiteral("Pos") : k;
}

bool Articles::sortAscending() const { return dicBool(root_, KEY("SortReverse")); }

void Articles::sortData(const QString& key, bool ascending)
{
    const int64_t start = msClock();
    const QString k = key.isEmpty() ? QStringLiteral("Pos") : key;
    // Stored with an empty key already turned into "Pos", so that sortByStoredKey can repeat
    // exactly this sort later.
    dicSetString(root_, KEY("SortKey"), k);
    dicSetBool(root_, KEY("SortReverse"), ascending);
    articles_.sortArticles(k, ascending, groups_.data());
    if (g.protocol || g.debug)
        logMessage(fmt(QStringLiteral("Sort %ld Artikel %@ = %lld ms"), int64_t(articles_.count()), k, msClock() - start));
}

void Articles::sortByStoredKey() { sortData(sortKey(), sortAscending()); }

Articles& articles()
{
    // Made on first use and never deleted, so a reference to it stays valid until the program
    // ends.
    static Articles* empty = new Articles;
    return current ? *current : *empty;
}

void setArticles(Articles* a) { current = a; }

void prepareArticlesBeside()
{
    // The articles of the moment at every slice: a company start gives them new records.
    SideWork::instance().add([](int64_t deadline) { return articles().store().prepareSlice(deadline); });
}
