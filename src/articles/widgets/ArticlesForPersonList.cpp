#include "articles/widgets/ArticlesForPersonList.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ClArtikel.h"
#include "core/access/RecordAccess.h"
#include "core/shell/ModuleWindows.h"
#include "framework/list/ListState.h"

ArticlesForPersonList::ArticlesForPersonList(ClArtikel* list, PersonListServices& documents)
    : list_(list), documents_(documents)
{
}

QSet<int64_t> ArticlesForPersonList::suppliersOfMarkedArticles()
{
    QSet<int64_t> out;
    if (!list_) return out;
    for (int i : list_->state().markedIndices()) {
        const Dict a = list_->articles().store().dict(i);
        const Value* entries = a.find(KEY("ArtklLiefArray"));
        if (!entries || !entries->isArray()) continue;
        for (const Value& e : entries->toArray().items())
            if (e.isDict())
                if (const int64_t l = dicLong(e.toDict(), KEY("LiefLink")); l != 0) out.insert(l);
    }
    return out;
}

std::optional<QString> ArticlesForPersonList::articleSuppliedBy(Link person)
{
    return ::articleSuppliedBy(articles(), person);
}

void ArticlesForPersonList::setArticleSupplierFilter(Link supplier)
{
    ArticleListContext& context = articles().context();
    if (context.supplierFilter == supplier) return;
    context.supplierFilter = supplier;
    if (list_ && list_->isVisible()) list_->calcDisp(0);
}

void ArticlesForPersonList::openSalesHistory(Link customer)
{
    moduleWindows().open(QStringLiteral("Artikel"));
    documents_.openSalesHistory(customer);
}
