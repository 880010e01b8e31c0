#include "LoadedLargeCompany.h"

#include "LargeCompany.h"

#include "articles/module/ArticleModule.h"
#include "contacts/module/PersonModule.h"
#include "core/tables/RecordLists.h"
#include "documents/module/FakturModule.h"

#include <cstdlib>

namespace bench {

LoadedLargeCompany::LoadedLargeCompany()
{
    keys = defaultInstallationKeys();
    setInstallationKeys(&keys);
    if (!writeLargeCompany(dir.path(), largeCompanyPersons, 0, largeCompanyArticles, largeCompanyDocuments).isEmpty())
        std::abort();
    clearRecordLists();
    people = std::make_unique<PersonModule>();
    people->setUp();
    people->setFilepath(path("Personen"));
    stock = std::make_unique<ArticleModule>();
    stock->setUp();
    stock->setFilepath(path("Artikel"));
    documents = std::make_unique<FakturModule>();
    documents->setUp();
    documents->setFilepath(path("Fakturierung"));
    if (!people->load().ok() || !stock->load().ok() || !documents->load().ok()) std::abort();
}

LoadedLargeCompany::~LoadedLargeCompany() = default;

} // namespace bench
