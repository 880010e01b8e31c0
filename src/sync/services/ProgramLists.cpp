#include "sync/services/ProgramLists.h"

#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "documents/store/Documents.h"
#include "sync/dispatch/FakturList.h"
#include "sync/dispatch/StoreList.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/site/SyncSite.h"

namespace {
void add(SyncSite& site, uint32_t command, SyncList::Group group, const QString& title,
         std::function<DictStore*()> store, std::function<Dict()> root,
         std::function<QString(const Dict&)> name = {})
{
    StoreList::Setup s;
    s.command = command;
    s.group = group;
    s.title = title;
    s.store = std::move(store);
    s.root = std::move(root);
    s.name = std::move(name);
    site.addList(std::make_unique<StoreList>(std::move(s)));
}
} // namespace

void addProgramLists(SyncSite& site)
{
    using G = SyncList::Group;
    auto personsRoot = [] { return persons().personenDic(); };
    add(site, SYNC_PERSGROUP, G::Persons, QStringLiteral("Personengruppen/Projekte"),
        [] { return &persons().groups(); }, personsRoot);
    add(site, SYNC_ZAHLART, G::Persons, QStringLiteral("Zahlarten"), [] { return &persons().zahlarten(); },
        personsRoot);
    add(site, SYNC_PERSONEN, G::Persons, QStringLiteral("Personen"), [] { return &persons().store(); }, personsRoot,
        [](const Dict& p) { return persAdrName1Disp(p, 0); });
    auto articlesRoot = [] { return articles().artklBaseDic(); };
    add(site, SYNC_ARTKLGROUP, G::Articles, QStringLiteral("Artikelgruppen"), [] { return &articles().groups(); },
        articlesRoot);
    add(site, SYNC_ARTIKEL, G::Articles, QStringLiteral("Artikel"), [] { return &articles().store(); }, articlesRoot,
        [](const Dict& a) { return dicString(a, KEY("ArtklBezeich")); });
    site.addList(std::make_unique<FakturList>([] { return &documents(); }));
}
