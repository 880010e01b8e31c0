/*
 * Gives the module set a new ArticleModule to own; its constructor already makes its articles the
 * program's articles().
 */
#include "articles/module/InstallArticles.h"

#include "articles/functions/ArticleTypes.h"
#include "articles/module/ArticleModule.h"
#include "core/modules/ModuleSet.h"
#include "framework/list/RecordDump.h"

#include <memory>

void installArticles(ModuleSet& modules)
{
    modules.replace(std::make_unique<ArticleModule>());
    setArticleTypeNames(artklTypeName);
}
