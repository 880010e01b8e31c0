/*
 * Decides which articles a filter number and the search words put on the display, and which sales
 * figures count for them. calcDisp runs the pass: it reads the settings, gathers once what the
 * filter needs, tests the articles by index and hands those that pass to the ListState between
 * beginDisplay and endDisplay. The indexes shown are kept with the conditions they were found
 * under, so a later search can start from them. verkauft, umsatz and gewinn follow the last pass,
 * which sets computed_ and fills figures_. prepareFilter belongs before calcDisp, which reads the
 * inversion and the group sets it leaves behind.
 */
#include "articles/list/ArticleList.h"

#include "articles/functions/Stock.h"
#include "articles/list/ArticleConditions.h"
#include "articles/list/ArticleFilters.h"
#include "articles/store/Articles.h"
#include "framework/list/WordMatcher.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/list/ListState.h"
#include "framework/store/Groups.h"

#include <QHash>

namespace {
// calcDisp follows the "ArtklBundleArray" pointer unchecked after this test, so it must stay false
// for a missing or non-array value.
bool hasMembers(const Dict& a)
{
    const Value* m = a.find(KEY("ArtklBundleArray"));
    return m && m->isArray() && !m->toArray().isEmpty();
}
} // namespace

ArticleList::ArticleList(Articles& arts, ListState& state) : arts_(arts), state_(state) { readSettings(); }

// Const because show() calls it; the fields it fills are mutable. A pass calls it once and then
// uses passesShow, which takes the values as they are.
void ArticleList::readSettings() const
{
    showInaktive_ = prefBool(KEY("ShowInaktiveArtikel"), false);
    supplier_ = arts_.context().supplierFilter;
}

// Works on the settings read last, so readSettings has to run first.
bool ArticleList::passesShow(const Dict& a) const
{
    if (dicBool(a, KEY("Deleted"))) return false;
    if (dicBool(a, KEY("Inaktiv")) && !showInaktive_) return false;
    if (supplier_ == 0) return true;
    const Value* entries = a.find(KEY("ArtklLiefArray"));
    // Without an entry array the article counts as having no supplier and stays visible.
    if (!entries || !entries->isArray()) return true;
    bool anySupplier = false;
    for (const Value& e : entries->toArray().items()) {
        if (!e.isDict()) continue;
        const int64_t link = dicLong(e.toDict(), KEY("LiefLink"));
        if (link == supplier_) return true;
        // A zero link is no supplier. With supplier 5 chosen, links 0 and 7 hide the article,
        // while a lone 0 leaves it shown.
        anySupplier = anySupplier || link != 0;
    }
    return !anySupplier;
}

bool ArticleList::show(const Dict& article) const
{
    readSettings();
    return passesShow(article);
}

// Asks the setting itself, so the answer does not depend on when readSettings last ran.
bool ArticleList::isActiv(const Dict& article) const
{
    return !dicBool(article, KEY("Inaktiv")) || prefBool(KEY("ShowInaktiveArtikel"), false);
}

void ArticleList::prepareFilter(int64_t filter, bool option)
{
    // Assigned on every call, so choosing another filter also ends the inversion.
    filterInvers_ = filter == ArticleFilter::SoldToCustomer && option;
    const int pos = state_.groupPositionOfFilter(filter);
    if (pos < 0) return;
    const Dict group = state_.groupArray().at(pos).toDict();
    if (!dicBool(group, KEY("Combination"))) return;
    Dict& base = arts_.artklBaseDic();
    for (auto [from, to] : {std::pair{KEY("CombiPosIdxSet"), KEY("GroupPosIdxSet")},
                            std::pair{KEY("CombiNegIdxSet"), KEY("GroupNegIdxSet")}}) {
        const Value* v = group.find(from);
        // The copy keeps later changes of the list's filter out of the stored group. A set the
        // group lacks is removed, or the one of the combination chosen before would go on
        // filtering.
        if (v && v->isIndexSet()) base.set(to, Value(v->toIndexSet().deepCopy()));
        else base.remove(to);
    }
    dicSetLong(base, KEY("GroupFiltMode"), dicLong(group, KEY("CombiMode")));
}

// Null means the documents gave no figures for this article; the callers turn that into 0.
const DocumentServices::ArticleFigures* ArticleList::figuresOf(const Dict& a) const
{
    auto it = figures_.find(dicLong(a, KEY("Link")));
    return it == figures_.end() ? nullptr : &it->second;
}

int64_t ArticleList::verkauft(const Dict& a) const
{
    // While figures are computed, an article without any counts as 0 and not as its stored value.
    // The inverted filter 6 relies on this to find the articles not sold.
    if (!computed_) return dicLong(a, KEY("Verkauft"));
    const auto* f = figuresOf(a);
    return f ? f->verkauft : 0;
}

int64_t ArticleList::umsatz(const Dict& a) const
{
    if (!computed_) return dicLong(a, KEY("Umsatz"));
    const auto* f = figuresOf(a);
    return f ? f->umsatz : 0;
}

int64_t ArticleList::gewinn(const Dict& a) const
{
    if (!computed_) return dicLong(a, KEY("Gewinn"));
    const auto* f = figuresOf(a);
    return f ? f->gewinn : 0;
}

void ArticleList::calcDisp()
{
    using namespace ArticleFilter;
    ArticleStore& list = arts_.store();
    list.followSearchMode();
    readSettings();
    const int64_t filter = state_.aktFilter();
    // Set before any article is tested, because the filter tests call verkauft, which chooses its
    // source by this flag.
    computed_ = filter == SoldInMarkedDocuments || filter == SoldToCustomer;
    figures_.clear();
    if (filter == BelowTarget || filter == OrdersNotCovered || filter == BelowTargetOrOrders)
        documentServices().recalcAuftragBestellt(false);
    if (computed_) figures_ = documentServices().articleSalesFigures(filter == SoldInMarkedDocuments ? 0 : 1);

    // Filter 5: the bundles holding marked articles.
    QHash<const void*, int> inUse;
    // The marks are collected first, so each bundle member costs one hash lookup instead of a scan
    // of the list.
    if (filter == BundlesOfMarked) {
        QHash<int64_t, bool> marked;
        for (int i = 0; i < list.count(); ++i)
            if (list.isMarked(i)) marked.insert(list.linkAt(i), true);
        for (int i = 0; i < list.count(); ++i) {
            const Dict a = list.dict(i);
            if (dicBool(a, KEY("Deleted")) || !hasMembers(a)) continue;
            // Keyed by the record's node, which the filter test looks up again in this pass. Only
            // the presence of an entry matters there, not the count.
            for (const Value& m : a.find(KEY("ArtklBundleArray"))->toArray().items())
                if (m.isDict() && marked.contains(dicLong(m.toDict(), KEY("ArtklLink")))) ++inUse[a.node()];
        }
    }

    // A negative position means the filter number belongs to no group; the group then stays empty
    // and its link 0.
    const int pos = state_.groupPositionOfFilter(filter);
    const Dict group = pos >= 0 ? state_.groupArray().at(pos).toDict() : Dict();
    const bool combination = pos >= 0 && dicBool(group, KEY("Combination"));
    const bool condition = pos >= 0 && !combination && group.contains(KEY("GroupCondition"));
    const Link groupLink = pos >= 0 ? dicLong(group, KEY("Link")) : 0;
    const Date now = dateOfDateTime(programClock().now());
    bool unknownField = false;

    state_.beginDisplay();  // finds changes made behind the store's back first
    // Latin-1 words are looked for in the texts packed in one block, which reads memory in order.
    const QStringList words = state_.searchWords().words();
    const WordMatcher matcher(words);
    const PackedSearchTexts* packed = !matcher.isEmpty() && matcher.latin1() ? &list.packedSearchTexts() : nullptr;
    // Without search words every article passes. One whose text is not in the packed block is
    // matched by its own prepared text.
    auto search = [&](int i) {
        if (matcher.isEmpty()) return true;
        if (packed && packed->packed(i)) return matcher.matches(packed->data(i), packed->length(i));
        return matcher.matches(list.preparedSearchText(i));
    };
    // Typing on narrows the list of all articles: those shown before are the only candidates.
    const bool narrowing = shownValid_ && filter == All && shownFilter_ == All && shownGeneration_ == list.generation()
        && shownInaktive_ == showInaktive_ && shownSupplier_ == supplier_ && WordMatcher::narrows(shownWords_, words);
    // The previous result moves out before shown_ is emptied, since it is read while shown_ is
    // filled anew.
    std::vector<int> candidates;
    if (narrowing) candidates.swap(shown_);
    shown_.clear();

    auto passes = [&](int i) {
        // The deletion and the search text lie beside the records: the list
        // of all articles decides most of them without reading the record.
        const bool deleted = list.isDeleted(i);
        if (filter == All) {
            if (deleted || !search(i)) return false;
            // Without a supplier chosen the flag kept beside the record decides.
            return supplier_ != 0 ? passesShow(list.dict(i)) : showInaktive_ || !list.isInactive(i);
        }
        const Dict a = list.dict(i);
        bool in = false;
        // The filters for bundles, due reminders, unsynchronised and deleted articles heed neither
        // the search words nor the supplier nor the inactive setting. The unsynchronised one lists
        // deleted articles too.
        switch (filter) {
        case BelowTarget:
        case OrdersNotCovered:
        case BelowTargetOrOrders: {
            if (deleted || !passesShow(a) || !search(i)) break;
            // Stock and ordered goods count together, and both comparisons are strict. With
            // "Bestand" 300 and "Bestellt" 200, have is 500: a target of 600 is missed, orders of
            // 500 are covered. An article whose "SollMan" is not above 0 is not below target,
            // whatever it holds.
            const int64_t have = dicLong(a, KEY("Bestand")) + dicLong(a, KEY("Bestellt"));
            const bool below = dicLong(a, KEY("SollMan")) > 0 && have < artklSoll(a);
            const int64_t orders = dicLong(a, KEY("Auftrag"));
            const bool uncovered = orders != 0 && have < orders;
            in = filter == BelowTarget ? below : filter == OrdersNotCovered ? uncovered : below || uncovered;
            break;
        }
        case SoldInMarkedDocuments: in = verkauft(a) != 0 && passesShow(a) && search(i); break;
        case BundlesOfMarked: in = inUse.contains(a.node()); break;
        case SoldToCustomer:
            in = (filterInvers_ ? verkauft(a) == 0 : verkauft(a) != 0) && passesShow(a) && search(i);
            break;
        case DueReminders: {
            const Value* r = a.find(KEY("RemindTime"));
            in = !deleted && r && r->isDate() && r->toDate().secondsSince2001 < now.secondsSince2001;
            break;
        }
        case Changed: in = dicBool(a, KEY("Changed")) && passesShow(a) && search(i); break;
        case NotSynchronised: in = a.contains(KEY("ChangeSet")) || a.contains(KEY("SyncArray")); break;
        case Deleted: in = deleted; break;
        case Nothing: break;
        // Group filters end up here. A number that is neither Groups nor a known group's shows
        // nothing, because in stays false.
        default:
            if (!passesShow(a) || !isActiv(a)) break;
            // calcCondition gets the base dictionary into which prepareFilter wrote a
            // combination's sets and mode.
            if (filter == Groups || combination) {
                in = state_.calcCondition(i, arts_.artklBaseDic());
            } else if (pos >= 0) {
                // The words are tested before the group's condition or membership. A condition is
                // worked out for each article, other groups go by the membership in the record.
                if (!search(i)) break;
                in = condition ? checkArticleCondition(a, group, &unknownField) : dicInGroup(a, groupLink);
            }
            break;
        }
        return in;
    };
    if (narrowing) {
        // Nothing changed since they passed the other tests: only the words are new,
        // and they are decided beside the records.
        for (int i : candidates)
            if (list.contains(i) && search(i)) shown_.push_back(i);
    } else {
        const int n = list.count();
        for (int i = 0; i < n; ++i)
            if (passes(i)) shown_.push_back(i);
    }
    // Appended only now, in ascending index order on the full pass; a narrowed pass keeps the
    // order of its candidates.
    for (int i : shown_) state_.appendToDisplay(i);
    state_.endDisplay();
    // Everything the result depended on is noted with it. If the filter, the store's generation,
    // the inactive setting or the supplier differs next time, all articles are tested again.
    shownValid_ = true;
    shownFilter_ = filter;
    shownGeneration_ = list.generation();
    shownWords_ = words;
    shownInaktive_ = showInaktive_;
    shownSupplier_ = supplier_;
    // Once per pass, not once per article.
    if (unknownField) errBox(QStringLiteral("checkCondition: No keyConditionField"));
}
