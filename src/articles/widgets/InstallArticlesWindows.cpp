#include "articles/widgets/InstallArticlesWindows.h"

#include "articles/store/Articles.h"
#include "articles/widgets/ArticleDialogWindows.h"
#include "articles/widgets/ArticlesForPersonList.h"
#include "articles/widgets/ClArtikel.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/WindowRegistry.h"

void installArticlesWindows()
{
    addInterfaceBuilder(QStringLiteral("Artikel"), [](QObject*) -> QList<QObject*> {
        // One window for the program's run; a later company start finds it there.
        if (windowRegistry().window(QStringLiteral("Artikel"))) return {};
        auto* list = new ClArtikel(articles());
        list->awakeFromNib();
        windowRegistry().registerWindow(QStringLiteral("Artikel"), list);
        // The article dialogs step through this list.
        static ArticleDialogWindows dialogs;
        dialogs.setList(list);
        setArticleDialogs(&dialogs);
        static ArticlesForPersonList services(list, personListServices());
        setPersonListServices(&services);
        return {list};
    });
}
