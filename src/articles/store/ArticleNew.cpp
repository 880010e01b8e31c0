#include "articles/store/ArticleNew.h"

#include "articles/store/ArticlePictures.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "framework/store/StampTime.h"

namespace {
// The keys a fresh article starts with: one supplier with one empty purchase
// row, the first info text, no groups; each container of its own.
void addFreshKeys(Dict& article)
{
    Array purchase;
    purchase.append(Value(Dict()));
    Dict supplier;
    supplier.set(KEY("ArtklEkArray"), Value(purchase));
    Array suppliers;
    suppliers.append(Value(supplier));
    Dict info;
    info.reserve(2);
    info.set(KEY("Link"), Value::int64(1));
    info.set(KEY("Name"), Value(QStringLiteral("Infotext Name 1")));
    Array infos;
    infos.append(Value(info));
    article.set(KEY("ArtklLiefArray"), Value(suppliers));
    article.set(KEY("ArtklTextArray"), Value(infos));
    article.set(KEY("GroupIdxSet"), Value(IndexSet()));
}
} // namespace

std::optional<Dict> newArtkl(Articles& arts, const Dict* templ, bool newEntry, bool numbered)
{
    if (newEntry && numbered) syncServices().warnNotConnected(QStringLiteral("Artikelnummern"));
    ArticleStore& list = arts.store();
    // A record of the list's own gets its Link here; a temporary one keeps the
    // template's. The store copies a template; a fresh record is made here with
    // room for the keys it gets and taken over by the store.
    int index = -1;
    Dict fresh;
    if (!templ) fresh.reserve(16);
    const Value added = templ ? list.addListEntry(templ, newEntry && numbered, &index)
                              : list.adoptListEntry(fresh, newEntry && numbered, &index);
    if (added.isNull()) return std::nullopt;
    Dict article = added.toDict();
    // Room for the keys a new article gets, so that they are not added one reallocation at a time.
    article.reserve(article.size() + 12);
    if (!templ) {
        addFreshKeys(article);
        dicSetLong(article, KEY("MwstIdx"), 2);
        if (const Link supplier = arts.context().supplierFilter; supplier != 0)
            if (std::optional<Dict> p = pers4Link(persons(), supplier)) {
                Dict entry = dicArray(article, KEY("ArtklLiefArray")).at(0).toDict();
                dicSetLong(entry, KEY("LiefLink"), supplier);
                dicSetString(entry, KEY("LiefName"), persAdrName1Disp(*p, 0));
            }
        dicSetBool(article, KEY("Netto"), prefBool(KEY("DefaultNetto"), false));
        dicSetBool(article, KEY("Euro"), tavo.euro != 0);
    }
    if (templ && newEntry) copyArticlePicture(*templ, article);

    if ((!templ && newEntry && numbered) || (templ && newEntry && !arts.context().keepNumber))
        set_artkl_nr(arts, article, prefBool(KEY("PresetArtklNr"), false));
    article.remove(KEY("OpenDialog"));
    dicSetLong(article, KEY("Pos"), list.count());
    if ((g.protocol || g.debug) && newEntry)
        logMessage(fmt(QStringLiteral("New Artikel 0x%lX"), dicLong(article, KEY("Link"))));
    if (!newEntry) {
        list.numberChanged(article);
        return article;
    }
    // One reading of the clock per article: the store's stamp when it gave the Link.
    const Value now = numbered ? article.value(KEY("CreateTime")) : stampNow();
    if (!article.contains(KEY("CreateTime"))) article.set(KEY("CreateTime"), now);
    // A copy sheds the running figures and what belongs to its source; a fresh article never had them.
    if (templ)
        for (Key k : {KEY("Bestand"), KEY("Verkauft"), KEY("Auftrag"), KEY("Bestellt"), KEY("Gewinn"), KEY("Umsatz"),
                      KEY("IcalId"), KEY("AnhangArray")})
            article.remove(k);
    dicSetLong(article, KEY("Mitarbeiter"), dicLong(secData, KEY("MitarbeiterLink")));
    list.setChanged(index, now);
    return article;
}

void set_artkl_nr(Articles& arts, Dict& article, bool flag)
{
    if (!flag) return;
    const int64_t start = g.debug ? msClock() : 0;
    ArticleStore& list = arts.store();
    const RecordNumbers& numbers = list.numbers();
    const int64_t next = prefLong(KEY("NextArtklNr"), 0);
    int64_t nr = 0;
    if (next != 0) {
        nr = numbers.firstFreeFrom(next);
        // The setting moves on, so the next article does not look through the used numbers again.
        if (nr < INT64_MAX) prefSetLong(KEY("NextArtklNr"), nr + 1);
    } else if (const int64_t highest = numbers.highest(); highest < INT64_MAX) {
        nr = std::max<int64_t>(highest, 0) + 1;
    } else {
        // Nothing lies above a number that fills the range: the first free one.
        nr = numbers.firstFreeFrom(1);
    }
    dicSetString(article, KEY("ArtklNr"), QString::number(nr));
    list.numberChanged(article);
    if (g.debug)
        logMessage(fmt(QStringLiteral("set_artkl_nr %ld = %lld ms"), int64_t(list.count()), msClock() - start));
}
