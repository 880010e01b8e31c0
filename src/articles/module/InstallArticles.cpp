#include "articles/module/InstallArticles.h"

#include "articles/module/ArticleModule.h"
#include "core/modules/ModuleSet.h"

#include <memory>

void installArticles(ModuleSet& modules) { modules.replace(std::make_unique<ArticleModule>()); }
