/*
 * Registers the lists that travel with the site, most of them as a StoreList described by small
 * functions, the documents and the bookkeeping through list classes of their own. Stores and root
 * dictionaries are looked up when a list asks for them, not at registration, so no pointer to a
 * store is kept here. The bookkeeping may be absent, and its functions then answer with null or an
 * empty dictionary.
 */
#include "sync/services/ProgramLists.h"

#include "articles/store/Articles.h"
#include "bookkeeping/file/BuchModule.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/serial/SerialMails.h"
#include "contacts/store/Persons.h"
#include "core/app/ClTavo.h"
#include "core/access/RecordAccess.h"
#include "documents/store/Documents.h"
#include "forms/listoutput/ListFormats.h"
#include "sync/dispatch/BookkeepingLists.h"
#include "sync/dispatch/FakturList.h"
#include "sync/dispatch/StoreList.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/site/SyncSite.h"

namespace {
// Packs one list's description into a StoreList, which the site then owns. The functions are
// called later, long after this returns, so they must not capture locals by reference. The name
// function is optional; here only persons and articles pass one, to give a record a readable name.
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

// The bookkeeping of the running company, when the program has its module.
Books* runningBooks()
{
    // Looked up afresh on each call. Null means that no program object exists or that none of its
    // modules is a BuchModule; callers must expect both.
    ClTavo* tavo = ClTavo::adr4c();
    if (!tavo) return nullptr;
    for (const auto& m : tavo->modules().all())
        if (auto* b = dynamic_cast<BuchModule*>(m.get())) return &b->books();
    return nullptr;
}
} // namespace

void addProgramLists(SyncSite& site)
{
    using G = SyncList::Group;
    // Shared by all five person lists, also by those whose records are not kept in the persons
    // store. It captures nothing, so each list can hold its own copy.
    auto personsRoot = [] { return persons().personenDic(); };
    add(site, SYNC_PERSGROUP, G::Persons, QStringLiteral("Personengruppen/Projekte"),
        [] { return &persons().groups(); }, personsRoot);
    add(site, SYNC_ZAHLART, G::Persons, QStringLiteral("Zahlarten"), [] { return &persons().zahlarten(); },
        personsRoot);
    // The format store is chosen by its kind and the root it belongs to, both evaluated again on
    // each call.
    add(site, SYNC_PERSFORMATE, G::Persons, QStringLiteral("Personen Formate"),
        [] { return &listFormatStore(ListPersonLegacy, persons().personenDic()); }, personsRoot);
    add(site, SYNC_EMAILTEXT, G::Persons, QStringLiteral("Serien-E-Mail-Texte"), [] { return &mailTextStore(); },
        personsRoot);
    add(site, SYNC_PERSONEN, G::Persons, QStringLiteral("Personen"), [] { return &persons().store(); }, personsRoot,
        [](const Dict& p) { return persAdrName1Disp(p, 0); });
    auto articlesRoot = [] { return articles().artklBaseDic(); };
    add(site, SYNC_ARTKLGROUP, G::Articles, QStringLiteral("Artikelgruppen"), [] { return &articles().groups(); },
        articlesRoot);
    add(site, SYNC_ARTIKEL, G::Articles, QStringLiteral("Artikel"), [] { return &articles().store(); }, articlesRoot,
        [](const Dict& a) { return dicString(a, KEY("ArtklBezeich")); });
    add(site, SYNC_ARTKLFORMATE, G::Articles, QStringLiteral("Artikel Formate"),
        [] { return &listFormatStore(ListArtikel, articles().artklBaseDic()); }, articlesRoot);
    auto documentsRoot = [] { return documents().root(); };
    add(site, SYNC_FAKTFORMATE, G::Documents, QStringLiteral("Faktur Formate"),
        [] { return &listFormatStore(ListFaktur, documents().root()); }, documentsRoot);
    // Documents have a list class of their own, which gets the whole document module rather than a
    // single store.
    site.addList(std::make_unique<FakturList>([] { return &documents(); }));
    // The bookkeeping's lists go first in every pass (their group): the groups before the accounts they hold,
    // the accounts before the bookings that name them.
    site.addList(std::make_unique<ProfitList>(runningBooks));
    // These lists take runningBooks itself, not its result, so that they can be registered before
    // any bookkeeping is there.
    site.addList(std::make_unique<KontoList>(runningBooks));
    // One class is registered twice over the same books; only the flag tells the two lists apart.
    site.addList(std::make_unique<BuchList>(runningBooks, false));
    site.addList(std::make_unique<BuchList>(runningBooks, true));
    site.addList(std::make_unique<AfaList>(runningBooks));
    // The bookkeeping's list-output formats, while the program has the bookkeeping.
    add(site, SYNC_BUCHFORMATE, G::Bookkeeping, QStringLiteral("Buchungs Formate"),
        []() -> DictStore* {
            // The lambda names its return type because nullptr and a store's address would
            // otherwise deduce different types. A null store tells the list's users that there is
            // nothing to work on, as clearSyncFlags checks.
            Books* books = runningBooks();
            if (!books) return nullptr;
            Dict root = books->root();
            return &listFormatStore(ListBuch, root);
        },
        [] {
            // Guards by itself, since store and root are separate calls and either may come
            // without the bookkeeping.
            Books* books = runningBooks();
            return books ? books->root() : Dict();
        });
}
