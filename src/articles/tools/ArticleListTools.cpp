/*
 * Runs actions on the marked rows of the article list. Each action takes the marked articles as
 * Dict handles that share their content with the store's records, so writing through a handle
 * changes the article itself, and setChanged then tells the store. Questions are asked before the
 * first change, so a refusal leaves the articles as they were. Duplicates and bundles are made by
 * newArtkl, filled, reported as changed and then opened in the edit dialog. The profit table only
 * reads the articles, after the services have put each year's figures into them.
 */
#include "articles/tools/ArticleListTools.h"

#include "articles/functions/BundleSum.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/list/ArticleList.h"
#include "articles/neighbours/ArticleDialogs.h"
#include "articles/neighbours/ArticleListServices.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/ShowResult.h"
#include "core/settings/TextFiles.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/ui/FilePanels.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodChoice.h"
#include "core/units/PeriodText.h"
#include "core/units/Vat.h"
#include "framework/list/ListState.h"

#include <QDate>
#include <algorithm>

namespace {
std::vector<Dict> markedArticles(const ArticleList& list)
{
    // The indices are turned into records at once, so the result stays right when the list is
    // sorted again afterwards, as duplicateArticle does.
    std::vector<Dict> out;
    for (int i : list.state().markedIndices()) out.push_back(list.articles().store().dict(i));
    return out;
}

// A missing key or a value of another type gives an empty array that belongs to no record, so
// callers can loop without a check; rows appended to it would be lost.
Array arrayIn(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isArray() ? v->toArray() : Array();
}

bool hasMembers(const Dict& a)
{
    const Value* m = a.find(KEY("ArtklBundleArray"));
    return m && m->isArray() && !m->toArray().isEmpty();
}

bool yes(const QString& question)
{
    // Yes is the last button; every other answer counts as no.
    return askBox(question, loc(QStringLiteral("No")), QString(), loc(QStringLiteral("Yes"))) == BoxAnswer::Last;
}

// Applies change to each marked article and reports it to the store afterwards. The count covers
// all marked articles, also those that already had the new value.
template <class Change>
int64_t changeMarked(ArticleList& list, Change change)
{
    int64_t n = 0;
    for (Dict a : markedArticles(list)) {
        change(a);
        list.articles().store().setChanged(a);
        ++n;
    }
    return n;
}

// Every amount of the article's own currency divided by the factor.
void divideAmounts(Dict& a)
{
    for (const Value& row : arrayIn(a, KEY("VkArray")))
        if (row.isDict()) {
            // r shares its content with the row inside the article, so setting the price here
            // changes the article without putting the row back.
            Dict r = row.toDict();
            if (const int64_t p = dicLong(r, KEY("ArtklPreis")); p != 0) dicSetLong(r, KEY("ArtklPreis"), toOtherCurrency(p));
        }
    for (const Value& entry : arrayIn(a, KEY("ArtklLiefArray")))
        if (entry.isDict())
            for (const Value& row : arrayIn(entry.toDict(), KEY("ArtklEkArray")))
                if (row.isDict()) {
                    Dict r = row.toDict();
                    if (const int64_t p = dicLong(r, KEY("ArtklEkPreis")); p != 0)
                        dicSetLong(r, KEY("ArtklEkPreis"), toOtherCurrency(p));
                }
    // The members' fixed prices are in the owner's currency.
    for (const Value& member : arrayIn(a, KEY("ArtklBundleArray")))
        if (member.isDict()) {
            Dict m = member.toDict();
            // A member without a numeric "ArtklVK" stays without one instead of getting a fixed
            // price of 0.
            if (const Value* vk = m.find(KEY("ArtklVK")); vk && vk->isNumber())
                m.set(KEY("ArtklVK"), Value::int64(toOtherCurrency(dicLong(m, KEY("ArtklVK")))));
        }
}

// A tab or line break inside a cell would shift the columns or start a new row. Characters are
// replaced one for one, so a CR LF pair becomes two blanks.
QString cellText(QString s)
{
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}
} // namespace

std::optional<Dict> duplicateArticle(ArticleList& list)
{
    const std::vector<Dict> marked = markedArticles(list);
    if (marked.empty()) return std::nullopt;
    const Dict source = marked.front();
    Articles& arts = list.articles();
    std::optional<Dict> made = newArtkl(arts, &source, true, true);
    if (!made) return std::nullopt;
    Dict copy = *made;
    // Copy and source now share a position. If the list is sorted by "Pos", the sort below numbers
    // the articles anew and so separates the two.
    dicSetLong(copy, KEY("Pos"), dicLong(source, KEY("Pos")));
    copy.remove(KEY("Inaktiv"));
    arts.store().setChanged(copy);
    arts.sortData(arts.sortKey(), arts.sortAscending());
    articleDialogs().open(copy, -1, true, false);
    dicSetLong(copy, KEY("SourceLink"), dicLong(source, KEY("Link")));
    return copy;
}

std::optional<Dict> buildBundle(ArticleList& list)
{
    const std::vector<Dict> marked = markedArticles(list);
    if (marked.empty()) return std::nullopt;
    // The first article with a price gives the VAT slot and the tax side.
    std::optional<int64_t> slot;
    bool netto = false;
    for (const Dict& a : marked) {
        // Articles without a VK1 neither give the VAT slot nor are compared with it. With VK1 0,
        // 1190 and 500 in slots 2, 1 and 2, the first is passed over, the second sets slot 1 and
        // the third brings the message; each further deviating article brings its own.
        if (artklVk(a, 0) == 0) continue;
        if (!slot) {
            slot = dicLong(a, KEY("MwstIdx"));
            netto = dicBool(a, KEY("Netto"));
        } else if (dicLong(a, KEY("MwstIdx")) != *slot)
            errBox(QStringLiteral("Die Artikel haben mehr als einen Mwstsatz!||Bitte den richtigen Mwstsatz für das "
                                  "Bundle überprüfen."));
    }
    // All amounts are asked for in this one currency, so they can be added up; the bundle's "Euro"
    // flag below records which one it was.
    const bool euro = tavo.euro != 0;
    Array members;
    int64_t sale = 0, purchase = 0;
    double weight = 0;
    RichText text;
    for (const Dict& a : marked) {
        Dict m;
        dicSetLong(m, KEY("ArtklLink"), dicLong(a, KEY("Link")));
        dicSetString(m, KEY("ArtklBezeich"), dicString(a, KEY("ArtklBezeich")));
        dicSetLong(m, KEY("ArtklAnzahl"), 100);
        if (const int64_t type = dicLong(a, KEY("FormArtklType")); type != 0) dicSetLong(m, KEY("FormArtklType"), type);
        // A marked bundle brings its own members along. The deep copy keeps later changes in the
        // new bundle from reaching the source bundle, and the other way round.
        if (hasMembers(a)) m.set(KEY("ArtklBundleArray"), Value(arrayIn(a, KEY("ArtklBundleArray")).deepCopy()));
        members.append(Value(m));
        sale += calcArtklVk(a, 100, euro, 100, ownVatRate, 0, netto);
        purchase += calcArtklEk(a, euro, currentSupplier, 0, 1.0);
        weight += dicDouble(a, KEY("Gewicht"));
        const RichText t = artklInfoText(a, 0);
        if (t.isEmpty()) continue;
        if (!text.isEmpty()) text.append(QStringLiteral("\n"), Dict());
        // The runs hold only lengths, so at keeps the place in the text. With "abcdef" and runs of
        // 2 and 3, "ab" and "cde" are appended with their attributes, and the rest "f" follows
        // without any.
        int at = 0;
        for (const RichTextRun& run : t.runs()) {
            text.append(t.text().mid(at, run.length), run.attributes);
            at += run.length;
        }
        if (at < t.length()) text.append(t.text().mid(at), Dict());
    }
    // The new article is made only after everything has been summed up; if that fails, nothing has
    // been altered by the steps before.
    std::optional<Dict> made = newArtkl(list.articles(), nullptr, true, true);
    if (!made) return std::nullopt;
    Dict bundle = *made;
    if (weight != 0) dicSetDouble(bundle, KEY("Gewicht"), weight);
    bundle.set(KEY("ArtklBundleArray"), Value(members));
    if (!text.isEmpty()) setArtklInfoText(bundle, 0, text);
    dicSetBool(bundle, KEY("Netto"), netto);
    setArtklVk(bundle, 0, sale);
    setArtklEk(bundle, 0, 0, purchase);
    dicSetBool(bundle, KEY("Euro"), euro);
    // Without a priced article there is no slot to pass on, and the new article keeps the VAT slot
    // it was made with.
    if (slot) dicSetLong(bundle, KEY("MwstIdx"), *slot);
    list.articles().store().setChanged(bundle);
    articleDialogs().open(bundle, -1, true, false);
    return bundle;
}

int64_t calcBundlePrices(ArticleList& list)
{
    if (askBox(QStringLiteral("|Wirklich die Preise für alle markierten Bundles neu berechnen?"),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Neu berechnen"))
        != BoxAnswer::Last)
        return 0;
    int64_t n = 0;
    for (Dict a : markedArticles(list)) {
        // Marked articles without members are passed over and not counted.
        if (!hasMembers(a)) continue;
        int64_t purchase = 0;
        double weight = 0;
        // The sum is asked for in the currency and on the tax side the bundle itself keeps, so it
        // can be stored as VK1 without conversion; purchase and weight come back through the
        // pointers.
        const int64_t sum = calcBundleSum(list.articles(), a, &purchase, &weight, dicBool(a, KEY("Euro")),
                                          dicBool(a, KEY("Netto")));
        setArtklVk(a, 0, sum);
        // A sum of 0 removes the key, so that no weight from earlier members remains.
        if (weight != 0) dicSetDouble(a, KEY("Gewicht"), weight);
        else a.remove(KEY("Gewicht"));
        const int64_t entry = aktLiefPos(a);
        // The members' purchase prices are net; an entry kept gross gets them gross.
        if (liefLong(a, entry, KEY("ArtklSaveEkBrutto")) != 0) purchase = grossFromNet(purchase, int(articleVatRate(a)));
        setArtklEk(a, entry, 0, purchase);
        list.articles().store().setChanged(a);
        ++n;
    }
    return n;
}

int64_t setMitarbeiterOfMarked(ArticleList& list, int64_t employeeLink)
{
    return changeMarked(list, [employeeLink](Dict& a) { dicSetLong(a, KEY("Mitarbeiter"), employeeLink); });
}

int64_t setZeitArtikelOfMarked(ArticleList& list)
{
    return changeMarked(list, [](Dict& a) { dicSetLong(a, KEY("FormArtklType"), 6); });
}

int64_t setInaktivOfMarked(ArticleList& list)
{
    // With nothing marked the question is not asked at all.
    if (markedArticles(list).empty() || !yes(QStringLiteral("Alle markierte Artikel auf Inaktiv setzen?"))) return 0;
    return changeMarked(list, [](Dict& a) { dicSetBool(a, KEY("Inaktiv"), true); });
}

int64_t convMarkedToEuro(ArticleList& list)
{
    const double factor = euroFactor();
    // Checked before the question, because the amounts are to be divided by this factor.
    if (factor <= 0) {
        errBox(QStringLiteral("|Der Umrechnungsfaktor ist nicht eingestellt.|Es wurde nichts umgerechnet."));
        return 0;
    }
    if (askBox(fmt(QStringLiteral("|Wirklich alle markierten Artikel|in Euro umrechnen (Preis/%g) ?|Das ist nicht "
                                  "automatisch rückgängig zu machen!"),
                   factor),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Umrechnen"))
        != BoxAnswer::Last)
        return 0;
    int64_t n = 0;
    for (Dict a : markedArticles(list)) {
        // Articles already kept in Euro are skipped. Together with the flag set below this makes a
        // second run harmless: no amount is divided twice.
        if (dicBool(a, KEY("Euro"))) continue;
        divideAmounts(a);
        dicSetBool(a, KEY("Euro"), true);
        list.articles().store().setChanged(a);
        ++n;
    }
    return n;
}

QString profitTableText(ArticleList& list, ArticleListServices& services, int firstYear, int lastYear)
{
    const std::vector<Dict> marked = markedArticles(list);
    QString text = QStringLiteral("Jahr\t");
    // Every cell, the last one included, ends with a tab, in the head line as in the year lines,
    // so the columns match.
    for (const Dict& a : marked) text += cellText(dicString(a, KEY("ArtklBezeich"))) + QLatin1Char('\t');
    text += QLatin1Char('\n');
    for (int year = firstYear; year <= lastYear; ++year) {
        const int64_t first = dayNumberOfQDate(QDate(year, 1, 1)), last = dayNumberOfQDate(QDate(year, 12, 31));
        // Must come before the casts to uint16_t below, which would wrap a larger day number:
        // 65536 would become 0. A year that does not fit gets no line at all.
        if (!dayNumberFits(first) || !dayNumberFits(last)) continue;
        // Writes the year's figures into the articles, where the next year overwrites them; so
        // "Gewinn" has to be read out before the loop goes on.
        services.sumUmsatzZeitraum(uint16_t(first), uint16_t(last));
        text += QString::number(year) + QLatin1Char('\t');
        for (const Dict& a : marked) text += amountText(dicLong(a, KEY("Gewinn")), QString(), false) + QLatin1Char('\t');
        text += QLatin1Char('\n');
    }
    return text;
}

bool exportProfitTable(ArticleList& list, ArticleListServices& services, bool optionKey)
{
    const QDate today = qdateOfDayNumber(todayDayNumber());
    PeriodValues period;
    period.year = today.year();
    period.code = periodYear;
    period.start = dayNumberOfQDate(QDate(today.year(), 1, 1));
    period.end = dayNumberOfQDate(QDate(today.year(), 12, 31));
    if (!chooseZeitraum(&period, false, false, optionKey)) return false;
    const QString path = saveFilePanel(KEY("LastArtikelTabelleDirectory"), QStringLiteral("Tabelle sichern"),
                                       QStringLiteral("Tavo Tabelle"), QStringLiteral("txt"), QString());
    if (path.isEmpty()) return false;
    // Only the years of the chosen period count: from 1 July 2022 to 31 March 2024 the table has
    // full lines for 2022, 2023 and 2024. The last year is capped at that of maxDayNumber, so a
    // far end does not lengthen the loop.
    const int firstYear = qdateOfDayNumber(period.start).year();
    const int lastYear = std::min(qdateOfDayNumber(period.end).year(), qdateOfDayNumber(maxDayNumber).year());
    const IoResult written = writeTextFile(profitTableText(list, services, firstYear, lastYear), path, 0);
    // A failed write is shown to the user, while a cancelled period or file choice ends silently;
    // all of them answer false.
    if (!written.ok()) showResult(written);
    return written.ok();
}
