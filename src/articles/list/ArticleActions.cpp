/*
 * Carries out the article list's commands on the marked records. A command gathers those records
 * first, then checks or asks, and writes only after the last refusal or "no" is ruled out, so a
 * cancelled command changes nothing. Deleting runs articleDeleteRefusal before its question, and
 * newArticleEntry opens in a dialog what makeNewArticle has built. The commands that answer a
 * number give 0 when nothing was marked, allowed or confirmed.
 */
#include "articles/list/ArticleActions.h"

#include "articles/list/ArticleFilters.h"
#include "articles/list/ArticleList.h"
#include "articles/neighbours/ArticleDialogs.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/ArticleRemove.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/DocumentServices.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/ui/AskDelete.h"
#include "framework/list/ListState.h"

#include <QHash>
#include <unordered_set>

namespace {
std::vector<Dict> markedArticles(const ArticleList& list)
{
    // The records are collected before a command acts, so its loop does not depend on marks or
    // store indices that change while it deletes or edits.
    std::vector<Dict> out;
    for (int i : list.state().markedIndices()) out.push_back(list.articles().store().dict(i));
    return out;
}
} // namespace

std::optional<Dict> newArticleEntry(ArticleList& list, bool option)
{
    std::optional<Dict> article = makeNewArticle(list, option);
    if (article) articleDialogs().open(*article, -1, true, false);
    return article;
}

std::optional<Dict> makeNewArticle(ArticleList& list, bool option)
{
    Articles& arts = list.articles();
    ArticleStore& store = arts.store();
    // The two flags work as an exclusive or: with the setting on, a plain click takes the template
    // and Option leaves it out; with the setting off it is the other way round.
    const bool useTemplate = option != prefBool(KEY("DefaultWithoutAlt"), false);
    // When there is no template to be had, templ stays empty and the article is treated below as
    // one made without template, group included.
    const std::optional<Dict> templ = useTemplate ? arts.artikelDefault() : std::nullopt;
    // Counted before newArtkl runs, so that the search for a marked article below covers only the
    // earlier ones. With 5 articles it looks at indices 0 to 3.
    const int before = store.count();
    std::optional<Dict> made = newArtkl(arts, templ ? &*templ : nullptr, true, true);
    if (!made) return std::nullopt;
    Dict article = *made;
    // After the first marked article among those before the last one.
    if (before != 1)
        for (int i = 0; i + 1 < before; ++i)
            if (!store.isDeleted(i) && store.isMarked(i)) {
                // A marked article at "Pos" 7 gives the new one 8. No other article is renumbered
                // here, so the next one may hold the same value.
                dicSetLong(article, KEY("Pos"), dicLong(store.dict(i), KEY("Pos")) + 1);
                break;
            }
    // An article from a template keeps the groups the template gave it; only one without template
    // takes them from the filter.
    if (!templ) {
        const int64_t filter = list.state().aktFilter();
        if (filter == ArticleFilter::Groups) {
            // The deep copy keeps the article's set apart from the one in the list's settings;
            // sharing it would let a later change of the article's groups alter the filter. A
            // missing or wrongly typed setting gives an empty set.
            const Value* s = arts.artklBaseDic().find(KEY("GroupPosIdxSet"));
            article.set(KEY("GroupIdxSet"), Value(s && s->isIndexSet() ? s->toIndexSet().deepCopy() : IndexSet()));
        } else if (const int pos = list.state().groupPositionOfFilter(filter); pos >= 0) {
            // The set holds the group's Link, not its position, so it stays right when the group
            // list is reordered. Filter 15, for example, means position 2, whose Link is stored.
            IndexSet one;
            one.add(uint64_t(dicLong(list.state().groupArray().at(pos).toDict(), KEY("Link"))));
            article.set(KEY("GroupIdxSet"), Value(one));
        }
    }
    return article;
}

bool editArticleEntry(ArticleList& list, bool option)
{
    const std::vector<Dict> marked = markedArticles(list);
    if (marked.empty()) return false;
    if (!option) {
        const std::vector<int> rows = list.state().markedRows();
        // The dialog gets the record and its displayed row; -1 stands for no row.
        articleDialogs().open(marked.front(), rows.empty() ? -1 : rows.front(), false, false);
        return true;
    }
    // "Yes" is the last button, and any other answer leaves the articles untouched.
    if (askBox(fmt(QStringLiteral("%ld markierte Datensätze als geändert markieren?"), int64_t(marked.size())),
               loc(QStringLiteral("No")), QString(), loc(QStringLiteral("Yes")))
        != BoxAnswer::Last)
        return false;
    for (const Dict& a : marked) list.articles().store().setChanged(a);
    return true;
}

QString articleDeleteRefusal(const ArticleList& list)
{
    const std::vector<Dict> marked = markedArticles(list);
    // The same Links are kept twice: in order for the document query, and as a set for the quick
    // lookups while all articles are searched for bundles.
    std::vector<int64_t> links;
    std::unordered_set<int64_t> going;
    for (const Dict& a : marked) {
        links.push_back(dicLong(a, KEY("Link")));
        going.insert(links.back());
    }
    // Documents are tested first and for all marked articles together, so this message names a
    // number but no single article.
    if (const int64_t documents = documentServices().documentsHoldingArticles(links); documents > 0)
        return fmt(QStringLiteral("Markierte Artikel können nicht gelöscht werden, weil sie noch in %ld "
                                  "Fakturierungsdatensätzen enthalten sind. Sie können aber Inaktiv gesetzt werden."),
                   documents);
    // The bundles that stay: every one holding an article that is to go counts for it.
    QHash<int64_t, int64_t> inBundles;
    for (const Value& v : list.articles().artklArray().items()) {
        if (!v.isDict()) continue;
        const Dict b = v.toDict();
        // A bundle that is deleted already, or is itself among the marked ones, does not hold its
        // members back. A bundle and its parts can therefore be deleted in one go.
        if (dicBool(b, KEY("Deleted")) || going.count(dicLong(b, KEY("Link")))) continue;
        const Value* m = b.find(KEY("ArtklBundleArray"));
        if (!m || !m->isArray()) continue;
        for (const Value& member : m->toArray().items())
            if (member.isDict())
                if (const int64_t l = dicLong(member.toDict(), KEY("ArtklLink")); going.count(l)) ++inBundles[l];
    }
    // Going through the marked articles rather than the hash makes the message name the first
    // blocked one in marked order; a Link without count reads as 0.
    for (const Dict& a : marked)
        if (const int64_t n = inBundles.value(dicLong(a, KEY("Link"))); n > 0)
            return fmt(QStringLiteral("Artikel\n\"%@\"\nkann nicht gelöscht werden, weil er noch in %ld Bundles "
                                      "enthalten ist."),
                       dicString(a, KEY("ArtklBezeich")), n);
    return QString();
}

int64_t deleteArticleEntries(ArticleList& list)
{
    std::vector<Dict> marked = markedArticles(list);
    if (marked.empty()) return 0;
    // The refusal comes before the delete question, so nobody confirms a deletion that cannot take
    // place. One blocked article stops the whole deletion.
    if (const QString refusal = articleDeleteRefusal(list); !refusal.isEmpty()) {
        errBox(refusal);
        return 0;
    }
    if (!askDelete(long(marked.size()))) return 0;
    for (Dict& a : marked) removeArtkl(list.articles(), a, true, true);
    return int64_t(marked.size());
}

int64_t takeArticleEntries(ArticleList& list)
{
    DocumentServices& docs = documentServices();
    const int64_t document = docs.frontDocument();
    if (document < 0) {
        errBox(QStringLiteral("||Es ist kein Formular offen"));
        return 0;
    }
    // The question appears only when the setting is on and the document is no draft; otherwise the
    // insertion goes ahead unasked.
    if (prefBool(KEY("WarnArtikelInsert"), true) && !docs.isFaktEntwurf(document)
        && askBox(QStringLiteral("|Formular ist kein Entwurf mehr||Artikel trotzdem einfügen?"), QStringLiteral("Nein"),
                  QString(), QStringLiteral("Ja"), BoxAnswer::First)
               != BoxAnswer::Last)
        return 0;
    int64_t taken = 0;
    for (const Dict& a : markedArticles(list)) {
        // A negative answer ends the loop, but what was inserted before stays: if the third of
        // five is refused, the result is 2.
        if (docs.addArtikelToFakt(document, a) < 0) break;
        ++taken;
    }
    return taken;
}

int64_t setFirstSupplierOfMarked(ArticleList& list, int64_t personLink)
{
    const std::vector<Dict> marked = markedArticles(list);
    if (marked.empty()) return 0;
    // A Link that finds no person acts like Link 0: the question shows an empty name and the
    // supplier is removed.
    const std::optional<Dict> person = personLink != 0 ? pers4Link(persons(), personLink) : std::nullopt;
    const QString name = person ? persAdrName1Disp(*person, 0) : QString();
    if (askBox(fmt(QStringLiteral("Wirklich den 1. Lieferanten von allen markierten Artikeln auf \"%@\" setzen?"), name),
               loc(QStringLiteral("No")), QString(), loc(QStringLiteral("Yes")))
        != BoxAnswer::Last)
        return 0;
    for (Dict a : marked) {
        Array entries = dicArray(a, KEY("ArtklLiefArray"));
        // Entry 0 must exist and be a dictionary before it is written, so an empty array gets one
        // and a value of another type is replaced.
        if (entries.isEmpty()) entries.append(Value(Dict()));
        Value* first = entries.ptrAt(0);
        if (!first->isDict()) *first = Value(Dict());
        Dict e = first->toDict();
        if (person) {
            // Only these two keys change; prices, order number and further supplier entries stay.
            // Link and name are written together because the list shows the stored "LiefName".
            dicSetLong(e, KEY("LiefLink"), personLink);
            dicSetString(e, KEY("LiefName"), name);
        } else {
            e.remove(KEY("LiefLink"));
            e.remove(KEY("LiefName"));
        }
        list.articles().store().setChanged(a);
    }
    return int64_t(marked.size());
}
