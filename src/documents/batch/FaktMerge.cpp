/*
 * Merges several documents into a new draft and manages the heading texts placed between their
 * lines. zusammenfassen creates the draft, then for each source adds the laid-out headings and
 * copies of its lines, and finally sets customer and dates and sorts the list. Documents are held
 * by Link and looked up again after steps that may move records, since a kept index could point to
 * another document. layoutHeading works through the global recordContext, which it fills and
 * clears around each layout.
 */
#include "documents/batch/FaktMerge.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/FormArtkl.h"
#include "documents/list/FaktSort.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktCustomer.h"
#include "documents/store/FaktLookups.h"
#include "documents/store/FaktNew.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"

namespace {
const QString trennfeldNr = QStringLiteral("Trennfeld");

QStringList defaultHeadings()
{
    // A single space is not empty, so it produces a blank line in the merged document, while an
    // empty text produces none.
    return {QStringLiteral(" "), QStringLiteral("<FART> Nr. <FNR> vom <FDATUM>"), QStringLiteral(" ")};
}
} // namespace

ConflateSettings conflateSettings()
{
    ConflateSettings s;
    s.useHeadings = prefBool(KEY("UseConflateText"), false);
    const Array stored = prefArray(KEY("ConflateText"));
    s.texts = defaultHeadings();
    // The defaults stay when fewer than three texts are stored or all three are empty. One filled
    // text is enough to keep the stored set, including its empty entries.
    if (stored.size() >= 3) {
        bool any = false;
        QStringList texts;
        for (int i = 0; i < 3; ++i) {
            texts << stored.at(i).toText();
            any = any || !texts.last().isEmpty();
        }
        if (any) s.texts = texts;
    }
    return s;
}

void setConflateSettings(const ConflateSettings& settings)
{
    prefSetBool(KEY("UseConflateText"), settings.useHeadings);
    Array texts;
    // value(i) gives an empty string past the end, so three texts are stored even from a shorter
    // list.
    for (int i = 0; i < 3; ++i) texts.append(Value(settings.texts.value(i)));
    prefSetObject(KEY("ConflateText"), Value(texts));
}

std::optional<Dict> trennfeldArticle()
{
    if (std::optional<Dict> found = findArtklByNr(articles(), trennfeldNr)) return found;
    std::optional<Dict> a = newArtkl(articles(), nullptr, true, true);
    if (!a) return std::nullopt;
    dicSetString(*a, KEY("ArtklNr"), trennfeldNr);
    // Called after the new number is set, so that the store sees the number by which findArtklByNr
    // is to find the article next time.
    articles().store().numberChanged(*a);
    dicSetString(*a, KEY("ArtklBezeich"), QStringLiteral("Trennfeld für Funktion Zusammenfassen"));
    dicSetLong(*a, KEY("FormArtklType"), 1);
    articles().store().setChanged(*a);
    return a;
}

QString layoutHeading(Documents& docs, int index, const QString& text)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return text;
    const Dict d = docs.dict(index);
    // Cleared before and after, so that no field of another record shows up in this heading or in
    // a later layout.
    clearRecordContext();
    recordContext.pers = pers4Link(persons(), Link(uint32_t(r->fPersLink)));
    recordContext.rechAdrLink = dicLong(d, KEY("FaktRechAdrLink"));
    recordContext.liefAdrLink = dicLong(d, KEY("FaktLieferIdx"));
    recordContext.f_pos = index;
    const RichText form(text);
    QString line;
    const QString laidOut = layoutLine(form, 0, int(form.length()), line, -1);
    clearRecordContext();
    return laidOut;
}

Link zusammenfassen(Documents& docs, const std::vector<int>& indices)
{
    std::vector<Link> sources;
    // Links are taken before newFaktur, which adds a record and may shift the indices passed in.
    for (int i : indices)
        if (const FaktRecord* r = docs.record(i)) sources.push_back(Link(uint32_t(r->f_link)));
    if (sources.empty()) return 0;

    const int created = newFaktur(docs, nullptr, nullptr, true);
    if (created < 0) return 0;
    const Link merged = Link(uint32_t(docs.record(created)->f_link));
    // Both stock marks start set, and each source lacking one clears it below. With three sources
    // of which one lacks lager_sub, the draft ends without it.
    docs.record(created)->set(FaktBit::lager_sub, true);
    docs.record(created)->set2(FaktBit2::lager_add, true);

    const ConflateSettings settings = conflateSettings();
    std::optional<Dict> separator;
    if (settings.useHeadings) separator = trennfeldArticle();

    Link customer = 0;
    for (Link sourceLink : sources) {
        const int s = findFakturByLink(docs, sourceLink);
        int target = findFakturByLink(docs, merged);
        // A source that is gone is skipped and the merge continues with the others.
        if (s < 0 || target < 0) continue;
        if (separator)
            for (const QString& heading : settings.texts) {
                if (heading.isEmpty()) continue;
                // The placeholders are resolved against the source, not the draft, so the heading
                // names the document whose lines follow.
                const QString text = layoutHeading(docs, s, heading);
                const int64_t at = addArtikelToFakt(docs, target, &*separator, false, lineAtEnd, defaultQuantity,
                                                    defaultPrice, &text, defaultRate);
                // Adding a line may move the draft's record, so its index is fetched again before
                // it is used.
                target = findFakturByLink(docs, merged);
                if (at < 0 || target < 0) continue;
                Dict d = docs.dict(target);
                Dict line = dicArray(d, KEY("FormArtklArray")).at(int(at)).toDict();
                dicSetLong(line, KEY("FormArtklType"), 1);
            }
        Dict to = docs.dict(target);
        // Nothing is written back after the append, so this has to be the document's own array and
        // not a copy.
        Array lines = dicArray(to, KEY("FormArtklArray"));
        Dict source = docs.dict(s);
        // Deep copies keep later edits of the draft's lines from reaching the source.
        for (const Value& v : dicArray(source, KEY("FormArtklArray")).items()) lines.append(v.deepCopy());
        const FaktRecord* from = docs.record(s);
        FaktRecord* r = docs.record(target);
        if (!from->has(FaktBit::lager_sub)) r->set(FaktBit::lager_sub, false);
        if (!from->has2(FaktBit2::lager_add)) r->set2(FaktBit2::lager_add, false);
        // Overwritten on each pass, so the last source that was merged decides the customer.
        customer = Link(uint32_t(from->fPersLink));
    }

    int target = findFakturByLink(docs, merged);
    if (const std::optional<Dict> person = pers4Link(persons(), customer); person && target >= 0)
        setFakturKunde(docs, target, *person, -1, false);
    target = findFakturByLink(docs, merged);
    if (target >= 0) {
        Dict d = docs.dict(target);
        updateFaktDates(d);
        markFakturChanged(docs, target);
    }
    // Sorting comes last because it changes indices; the caller gets the Link, which stays valid.
    sortFakturList(docs, currentFakturSortCode());
    return merged;
}
