/*
 * Works out what document lines earn and adds it to the document, the customer and the articles,
 * or to a separate map for display. forEachProfitLine holds the calculation and hands each line's
 * figures to a callback, which decides where they are added. calcFaktGewinn overwrites the
 * document's "Gewinn" but adds to the sums of customer and articles, so a second call counts the
 * document twice there. sumUmsatzZeitraum therefore clears those sums before it goes through the
 * documents.
 */
#include "documents/stock/FaktProfit.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/ArticleTypes.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"
#include "documents/lines/LinePrices.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/stock/LineWalk.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

namespace {
// The figures of one line for its whole quantity. Only profit carries the sign of a credit note;
// the other three are the same for both kinds of document.
struct LineProfit {
    int64_t sale = 0;    // b: the sale (or with "CalcBestell" the purchase) amount after discounts
    int64_t net = 0;
    int64_t ek = 0;
    int64_t profit = 0;
};

// The profit of each line that counts: f(line, article, articleIndex, figures).
template <class F>
int64_t forEachProfitLine(Documents& docs, int index, bool creditNote, F f)
{
    // Only the lines directly in the document are visited; members of a bundle get no figures of
    // their own.
    const FaktRecord* r = docs.record(index);
    if (!r) return 0;
    Dict d = docs.dict(index);
    const bool bestellung = r->fStatus == FaktKind::bestellung;
    const bool rabatt = r->has(FaktBit::rabatt);
    const double rabProz = dicDouble(d, KEY("RabProz"));
    const bool byPurchase = prefLong(KEY("CalcBestell"), 0) == 1;
    int64_t total = 0;
    const Array lines = dicArray(d, KEY("FormArtklArray"));
    for (int i = 0; i < lines.size(); ++i) {
        Dict line = lines.at(i).toDict();
        const int64_t type = dicLong(line, KEY("FormArtklType"));
        if (type == typeTrennfeld || type == typeTeilsumme) continue;
        // Goods not available count nowhere, as in the totals.
        if (dicBool(line, KEY("FormArtklNichtDa")) && !bestellung) continue;
        // Receives the article's position in the store, which the callback needs to mark the
        // article as changed.
        int articleIndex = -1;
        std::optional<Dict> article = findArtklByLink(articles(), dicLong(line, KEY("ArtklLink")), QString(), -1,
                                                      &articleIndex);
        if (!article) continue;
        const int64_t qty = dicLong(line, KEY("ArtklAnzahl"));
        const int64_t vk = lineVkBrutto(line, true, qty);
        LineProfit lp;
        lp.ek = lineEkNetto(line, true, qty);
        // The line discount counts in hundredths of a percent and comes first; the document
        // discount is then taken from what is left. With 10000 as amount, a line discount of 1000
        // leaves 9000, and a "RabProz" of 5 takes off 450, which leaves 8550.
        lp.sale = mulDiv10000(byPurchase ? lp.ek : vk, 10000 - dicLong(line, KEY("FormArtklRabatt")));
        if (rabatt && !dicBool(*article, KEY("NoRabatt"))) lp.sale -= mulPercent(lp.sale, rabProz);
        // A purchase amount is net already.
        lp.net = byPurchase ? lp.sale : netFromGross(lp.sale, int(dicLong(line, KEY("FormArtklMwst"))));
        // With net 100 and purchase 60 an invoice line gives 40 and a credit-note line -40.
        lp.profit = creditNote ? lp.ek - lp.net : lp.net - lp.ek;
        total += lp.profit;
        f(line, *article, articleIndex, lp);
    }
    return total;
}

// Gives the customer and writes its position in the person store to at; without a record there is
// no customer.
std::optional<Dict> customerOf(Documents& docs, int index, int* at)
{
    const FaktRecord* r = docs.record(index);
    return r ? pers4Link(persons(), r->fPersLink, false, -1, at) : std::nullopt;
}
} // namespace

void calcFaktGewinn(Documents& docs, int index, bool withPerson, bool withArticles, bool creditNote)
{
    if (!docs.store().contains(index)) return;
    Articles& arts = articles();
    const int64_t sign = creditNote ? -1 : 1;
    int personAt = -1;
    std::optional<Dict> person = withPerson ? customerOf(docs, index, &personAt) : std::nullopt;
    // A credit note takes one purchase back.
    if (person) dicAddLong(*person, KEY("Käufe"), sign);
    int64_t personSale = 0, personProfit = 0;
    const int64_t profit = forEachProfitLine(docs, index, creditNote, [&](Dict& line, Dict& article, int articleIndex,
                                                                          const LineProfit& lp) {
        if (withArticles) {
            dicAddMoney(article, KEY("Umsatz"), sign * lp.sale);
            // No sign here, as lp.profit already has it; the sale amount above does not.
            dicAddMoney(article, KEY("Gewinn"), lp.profit);
            arts.store().setChanged(articleIndex);
            // Factor 100 means the quantity once. The operation also counts the members of bundles
            // and takes the sign for "Verkauft" from the document's status.
            fakturLagerOp(docs, index, line, 100, LagerOp::soldCount, 0);
        }
        personSale += lp.sale;
        // Summed without a sign, which is applied once to the total below; using lp.profit here
        // would turn a credit note round twice.
        personProfit += lp.net - lp.ek;
    });
    Dict d = docs.dict(index);
    dicSetMoney(d, KEY("Gewinn"), profit);
    if (person) {
        dicAddMoney(*person, KEY("Umsatz"), sign * personSale);
        dicAddMoney(*person, KEY("Gewinn"), sign * personProfit);
        persons().store().setChanged(personAt);
    }
}

void sumUmsatzZeitraum(Documents& docs, bool withPersons, uint16_t firstDay, uint16_t lastDay, bool byDeliveryDate)
{
    Articles& arts = articles();
    for (const Value& v : arts.artklArray().items()) {
        // The sums must be gone for every article, including those no document of the period
        // mentions, or old figures would remain.
        Dict a = v.toDict();
        for (Key k : {KEY("Umsatz"), KEY("Gewinn"), KEY("Verkauft")}) a.remove(k);
    }
    arts.store().setListChanged(true);
    if (withPersons) {
        for (const Value& v : persons().persArray().items()) {
            Dict p = v.toDict();
            for (Key k : {KEY("Umsatz"), KEY("Gewinn"), KEY("Käufe")}) p.remove(k);
        }
        persons().store().setListChanged(true);
    }
    const bool byPurchase = prefLong(KEY("CalcBestell"), 0) != 0;
    // Day 0 stands for a date that is not set and never counts, even when firstDay is 0. Both ends
    // belong to the period: for 100 to 130, day 130 counts and 131 does not.
    auto in = [&](uint16_t day) { return day != 0 && day >= firstDay && day <= lastDay; };
    for (int i = 0; i < docs.count(); ++i) {
        const FaktRecord* r = docs.record(i);
        if (r->isDeleted()) continue;
        bool counts = false;
        bool credit = false;
        if (byPurchase) counts = in(r->dateOld[FaktKind::bestellung]);
        else if (byDeliveryDate) counts = in(r->dateOld[FaktKind::lieferschein]);
        else {
            // A document with both dates in the period is counted once, as a credit note. If only
            // its invoice date falls in the period, it counts as an invoice.
            credit = in(r->dateOld[FaktKind::gutschrift]);
            counts = in(r->dateOld[FaktKind::rechnung]) || credit;
        }
        if (counts) calcFaktGewinn(docs, i, withPersons, true, credit);
    }
}

// The figures go to a map by article Link, so the articles' own sums stay as they are. With mode 0
// only the quantities are filled and the amounts remain 0.
std::unordered_map<int64_t, ArticleSales> articleSalesFigures(Documents& docs, int mode)
{
    std::unordered_map<int64_t, ArticleSales> out;
    auto countSold = [&](int index, int64_t sign) {
        const FaktRecord* r = docs.record(index);
        const bool bestellung = r->fStatus == FaktKind::bestellung;
        Dict d = docs.dict(index);
        walkLines(dicArray(d, KEY("FormArtklArray")), 100, [&](const Dict& line, int64_t q, int) {
            if (dicBool(line, KEY("FormArtklNichtDa")) && !bestellung) return;
            // Lines without an article link would otherwise all be gathered under key 0.
            if (const int64_t link = dicLong(line, KEY("ArtklLink")); link != 0) out[link].verkauft += sign * q;
        });
    };
    if (mode == 0) {
        for (int i = docs.count() - 1; i >= 0; --i)
            if (docs.store().isMarked(i) && !docs.record(i)->isDeleted())
                countSold(i, docs.record(i)->fStatus == FaktKind::gutschrift ? -1 : 1);
        return out;
    }
    Link customer = 0;
    const PersonStore& people = persons().store();
    for (int i = 0; i < people.count() && customer == 0; ++i)
        if (people.isMarked(i)) customer = people.linkAt(i);
    // With no person marked the result is empty.
    if (customer == 0) return out;
    for (int i = docs.count() - 1; i >= 0; --i) {
        const FaktRecord* r = docs.record(i);
        if (r->isDeleted() || r->fPersLink != customer) continue;
        const bool credit = r->dateOld[FaktKind::gutschrift] != 0;
        // An invoice date or a credit-note date is enough, whatever the document's present status
        // is.
        if (r->dateOld[FaktKind::rechnung] == 0 && !credit) continue;
        forEachProfitLine(docs, i, credit, [&](Dict&, Dict& article, int, const LineProfit& lp) {
            ArticleSales& s = out[dicLong(article, KEY("Link"))];
            // The sale amount needs the sign of the credit note, while the profit added next
            // already carries it.
            s.umsatz += credit ? -lp.sale : lp.sale;
            s.gewinn += lp.profit;
        });
        countSold(i, r->fStatus == FaktKind::gutschrift ? -1 : 1);
    }
    return out;
}
