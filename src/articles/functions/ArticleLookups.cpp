/*
 * Finds articles by number, by Link or by supplier person, and leaves the outcome to the caller as
 * an optional. The two lookups for a single article can also report its list place and tell the
 * user about a miss; the supplier search walks the whole list silently. Deleted articles are
 * passed over by number and by supplier, while the Link lookup does not test "Deleted" itself.
 */
#include "articles/functions/ArticleLookups.h"

#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/DocumentServices.h"
#include "core/text/Format.h"

std::optional<Dict> findArtklByNr(const Articles& arts, const QString& nr, bool warn, const Dict* skip,
                                  int64_t documentNr, int* index)
{
    // Set before the search, so an empty number or a miss leaves -1 and not the caller's old
    // value.
    if (index) *index = -1;
    const ArticleStore& list = arts.store();
    const Dict* best = nullptr;
    int bestPlace = -1;
    if (!nr.isEmpty()) {
        const std::vector<Dict>& candidates = list.numbers().withNumber(nr);
        for (const Dict& d : candidates) {
            // Each candidate is checked against its record, as it is now.
            if ((skip && d.sameAs(*skip)) || dicBool(d, KEY("Deleted"))) continue;
            const Value* own = d.find(KEY("ArtklNr"));
            if (!own || !own->isText()) continue;
            const QString text = own->toText();
            // Equal text is settled by the plain comparison; the case-insensitive one runs just
            // for the rest.
            if (text != nr && QString::compare(text, nr, Qt::CaseInsensitive) != 0) continue;
            // The first in list order; the place is looked up only where it decides or is asked for.
            if (candidates.size() == 1 && !index) return d;
            // Candidates need not come in list order: with places 40 and 12 the one at 12 wins. A
            // record the list does not hold gives a negative place and is passed over.
            const int place = list.indexOfRecord(d);
            if (place >= 0 && (bestPlace < 0 || place < bestPlace)) {
                bestPlace = place;
                best = &d;
            }
        }
    }
    if (best) {
        if (index) *index = bestPlace;
        return *best;
    }
    if (warn)
        errBox(documentNr < 1 ? fmt(QStringLiteral("|Artikelnummer %@||ist nicht in der Artikelliste"), nr)
                              : fmt(QStringLiteral("Artikelnummer %@||aus Fakturierungssatz %ld||ist nicht mehr in der "
                                                   "Artikelliste"),
                                    nr, documentNr));
    return std::nullopt;
}

std::optional<Dict> findArtklByLink(Articles& arts, Link link, const QString& name, int64_t documentIndex, int* index)
{
    int i = -1;
    const Value v = arts.store().dic4sortLink(link, &i);
    if (index) *index = i;
    if (v.isDict()) return v.toDict();
    // Tests for a null name, not an empty one: the default argument keeps a miss silent, while an
    // empty but non-null name still asks.
    if (!name.isNull() && !arts.missingArticleSilenced) {
        const QString text =
            documentIndex < 0
                ? fmt(QStringLiteral("|Artikel||%@||ist nicht in der Artikelliste"), name)
                : fmt(QStringLiteral("Artikel||%@||aus Fakturierungssatz %ld/%ld|ist nicht mehr in der Artikelliste"),
                      name, documentServices().documentNumber(documentIndex), documentServices().documentYear(documentIndex));
        // The flag lives in the articles object, which is why arts is not const here; once set,
        // later misses by Link return without a box.
        if (askBox(text, QStringLiteral("Nicht mehr melden"), QString(), QStringLiteral("OK")) == BoxAnswer::First)
            arts.missingArticleSilenced = true;
    }
    return std::nullopt;
}

std::optional<QString> articleSuppliedBy(const Articles& arts, Link person)
{
    // An entry without a supplier reads as "LiefLink" 0, so without this check person 0 would
    // match the first such entry.
    if (person == 0) return std::nullopt;
    for (const Value& v : arts.artklArray().items()) {
        if (!v.isDict()) continue;
        const Dict a = v.toDict();
        if (dicBool(a, KEY("Deleted"))) continue;
        const Value* entries = a.find(KEY("ArtklLiefArray"));
        if (!entries || !entries->isArray()) continue;
        // The first match in list order ends the search. An article without a name still answers
        // with an empty string, which differs from no result.
        for (const Value& e : entries->toArray().items())
            if (e.isDict() && dicLong(e.toDict(), KEY("LiefLink")) == person) return dicString(a, KEY("ArtklBezeich"));
    }
    return std::nullopt;
}
