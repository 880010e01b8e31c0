/*
 * Turns a displayed row into the entry the list output prints, collecting the supplier, texts,
 * purchase value and bundle members from the article's record and the stores it links to.
 */
#include "articles/listoutput/ArticleListSource.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "framework/list/ListState.h"
#include "framework/store/RecordStore.h"


namespace {
// A missing or wrongly typed value gives an empty array, so the loops over it simply do nothing.
Array arrayIn(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isArray() ? v->toArray() : Array();
}

// "%g" of a quantity in hundredths.
QString quantityText(int64_t hundredths) { return QString::number(double(hundredths) / 100.0, 'g', 6); }
} // namespace

ListOutputEntry ArticleListSource::entry(int row)
{
    ListOutputEntry e;
    const int index = indexAt(row);
    // A row without an article gives an empty entry, with articleEnd left unset here.
    if (index < 0) return e;
    const Dict a = state().store().dict(index);
    e.artkl = a;
    if (std::optional<Dict> supplier = liefEntry(a, aktLiefPos(a)))
        if (const int64_t link = dicLong(*supplier, KEY("LiefLink")); link > 0) e.pers = pers4Link(pers_, link);
    const Array texts = arrayIn(a, KEY("ArtklTextArray"));
    for (int i = 0; i < texts.size(); ++i) {
        if (!texts.at(i).isDict()) continue;
        const RichText t = dicAttributedString(texts.at(i).toDict(), KEY("ArtklTextText"));
        // Numbered by place, not by count: if the first text is empty and the second filled, the
        // only entry has number 2.
        if (!t.isEmpty()) e.infoTexts.push_back({i + 1, t});
    }
    e.articleEnd = true;
    // The stock's purchase value as "<AEKWERT>" shows it: the price for the whole units held, times the stock.
    const bool euro = tavo.euro != 0;
    const int64_t stock = dicLong(a, KEY("Bestand"));
    // A stock of 250 takes the price for 2 whole units and multiplies by 2.5.
    e.sum = profitEk(a, calcArtklEk(a, euro, currentSupplier, stock / 100, double(stock) / 100.0));
    for (const Value& v : arrayIn(a, KEY("ArtklBundleArray"))) {
        if (!v.isDict()) continue;
        const Dict m = v.toDict();
        ListOutputEntry::BundleMember member;
        member.quantity = dicLong(m, KEY("ArtklAnzahl"));
        // Both values go into one arg call, so a "%1" inside the name is not replaced. A quantity
        // of 150 reads "1.5".
        member.text = QStringLiteral("%1 %2").arg(quantityText(member.quantity), dicString(m, KEY("ArtklBezeich")));
        if (const int64_t link = dicLong(m, KEY("ArtklLink")); link > 0) member.artkl = findArtklByLink(arts_, link);
        e.bundle.push_back(std::move(member));
    }
    return e;
}

void installArticleListSource()
{
    // articles() and persons() are asked when a source is made, not at installation.
    setListOutputSourceMaker(ListArtikel, [](const ListState& state) -> std::unique_ptr<ListOutputSource> {
        return std::make_unique<ArticleListSource>(state, articles(), persons());
    });
}
