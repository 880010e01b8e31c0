/*
 * Calculates the totals of a document while placing its rows, so that each row can show the state
 * reached so far. putFaktSummen opens a pass with seven VAT slots, sends the lines through
 * putFaktPositionen and putFaktPosition, takes off the document discount and writes net and gross
 * sums into the record. The slots hold net amounts in a net document and gross ones otherwise,
 * until the final step makes them all gross. Placeholders read the results from lay, recordContext
 * and the document's dictionary, so these must be set before the row that shows them is placed.
 */
#include "documents/totals/FaktSummen.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/ArticleTypes.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/ExactRounding.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/LinePrices.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/stock/FaktProfit.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "forms/geometry/FormGeometry.h"
#include "forms/layout/FindLineEnd.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/layout/RunGuards.h"

#include <array>
#include <cmath>
#include <set>

namespace {
// What one totals pass keeps between its lines.
struct TotalsPass {
    std::array<int64_t, 7> vat{};
    std::set<int> warnedRates;  // a rate missing from the VAT table is reported once a pass
};
// Set only while putFaktSummen runs. putFaktPosition adds to it directly, so lines with amounts
// can be placed only within a pass.
TotalsPass* pass = nullptr;

// A rate not in the table is counted in slot 0, so its amount stays in the sum. When two slots
// hold the same rate the lower one is used.
int slotOfRate(int rate)
{
    for (int i = 0; i < 7; ++i)
        if (tavo.mwst[i] == rate) return i;
    if (pass && pass->warnedRates.insert(rate).second) vatIndexOfRate(rate);  // reports it
    return 0;
}

// Net or gross, as the document counts; 0 when no pass is running.
int64_t slotSum()
{
    int64_t s = 0;
    if (pass)
        for (int64_t v : pass->vat) s += v;
    return s;
}

// The VAT slots as the placeholders read them.
void storeSlots(Dict& d)
{
    if (!pass) return;
    for (int i = 0; i < 7; ++i) setMwstBrutto(d, i, pass->vat[size_t(i)]);
}

// The article a line's row sees: a detached copy, so that no pass ever adds
// to the article list, or a default one for a line without article.
Dict contextArticle(const std::optional<Dict>& article)
{
    Dict a;
    if (article) {
        // Leaves room for the name and the VAT index that putFaktPosition sets in the copy.
        a.reserve(article->size() + 2);
        for (const DictEntry& e : *article) a.set(e.key, e.value);
    } else {
        dicSetLong(a, KEY("MwstIdx"), 2);
        dicSetBool(a, KEY("Euro"), tavo.euro != 0);
    }
    return a;
}

// Ends the page with an empty row of the height left on it.
void endPage()
{
    // The form height is scaled by the zoom and the footer is left free. At or below that limit no
    // row is added, so a page already full is not followed by an empty one.
    const double bottom = tavo.printHeight * tavo.formZoom - footerHeight();
    if (aktY() < bottom) addRow(bottom - aktY(), FaktRow::frame, -1);
}

// The net discount threshold that applies to the total, or a negative value.
double thresholdDiscount(int64_t total, double base)
{
    // Level 2 is tried first and wins when both apply. A level with the sum 0 is switched off, and
    // one that does not exceed the base discount is passed over, so a threshold never lowers a
    // discount. The percentage is stored in hundredths: 250 means 2.5 percent.
    for (const char* level : {"2", "1"}) {
        const int64_t sum = prefMoney(Key(QStringLiteral("Rabatt%1Sum").arg(QLatin1String(level))), 0);
        const double proz = prefLong(Key(QStringLiteral("Rabatt%1Proz").arg(QLatin1String(level))), 0) / 100.0;
        if (sum != 0 && total >= sum && proz > base) return proz;
    }
    return -1;
}

// The document discount follows the thresholds both ways: a raised discount
// keeps the discount it was raised from ("RabProzBasis") and the one it was
// raised to ("RabProzStaffel"), and falls back when the total drops below the
// threshold. A discount set otherwise meanwhile is the new base.
void applyThresholds(Dict& d, int64_t total)
{
    // With a base of 2 and a threshold of 5 percent from 1000.00, a total of 1200.00 stores
    // RabProz 5, RabProzStaffel 5 and RabProzBasis 2. If the total falls to 900.00, 2 is restored
    // and both helper keys go. If 4 was entered meanwhile, it differs from 5 and becomes the base.
    const double current = dicDouble(d, KEY("RabProz"));
    const bool raised = d.contains(KEY("RabProzStaffel")) && dicDouble(d, KEY("RabProzStaffel")) == current;
    const double base = raised ? dicDouble(d, KEY("RabProzBasis")) : current;
    const double t = thresholdDiscount(total, base);
    if (t >= 0) {
        dicSetDouble(d, KEY("RabProz"), t);
        dicSetDouble(d, KEY("RabProzStaffel"), t);
        // A base of 0 is kept as a missing key, which also clears the base of an earlier raise.
        if (base != 0) dicSetDouble(d, KEY("RabProzBasis"), base);
        else d.remove(KEY("RabProzBasis"));
        return;
    }
    dicSetDouble(d, KEY("RabProz"), base);
    d.remove(KEY("RabProzStaffel"));
    d.remove(KEY("RabProzBasis"));
}

// Switches the five-cent rounding of VAT for one block and puts the previous setting back on every
// way out, as the setting is global.
class FiveCentScope {
public:
    explicit FiveCentScope(bool on) : was_(fiveCentVat()) { setFiveCentVat(on); }
    ~FiveCentScope() { setFiveCentVat(was_); }

private:
    bool was_;
};

// Needs a payment method that is found and whose "SkontoProz" is not 0.
bool zahlartHasSkonto(const FaktRecord& r)
{
    const std::optional<Dict> z = zahlart4Link(persons(), r.fZahlartLink);
    return z && dicLong(*z, KEY("SkontoProz")) != 0;
}
} // namespace

// Answers 0 for a line without text, so the caller tries its second row kind only when placing
// really failed.
int putLineText(const Dict& line, int64_t position, const QString& kind)
{
    const RichText text = dicAttributedString(line, KEY("FormArtklText"));
    if (text.isEmpty()) return 0;
    return placeText(text, kind, FaktRow::lineText, position);
}

// Places one line and adds it to the pass. recordContext.artkl must hold the article copy from
// contextArticle, since its name and VAT index are overwritten here. The factor is in hundredths:
// 100 for a line of the document itself, the bundle's quantity for a member.
int putFaktPosition(Documents& docs, int index, Dict& line, int64_t position, bool memberMode, int64_t factor)
{
    const FaktRecord* r = docs.record(index);
    Dict& article = *recordContext.artkl;
    dicSetString(article, KEY("ArtklBezeich"), dicString(line, KEY("ArtklBezeich")));
    const int64_t type = dicLong(line, KEY("FormArtklType"));
    // A separator carries only text and leaves the pass untouched; the text is lent to the row
    // through lay.lineText and withdrawn afterwards.
    if (type == typeTrennfeld) {
        lay.lineText = dicString(line, KEY("ArtklBezeich"));
        const int placed = place_row(QStringLiteral("#T"), missingReport, FaktRow::line, position);
        lay.lineText = QString();
        return placed < 0 ? -1 : 0;
    }
    // Shows the amounts since the last subtotal. The reset has to follow the row, or the row would
    // show 0.
    if (type == typeTeilsumme) {
        const int placed = place_row(QStringLiteral("#A5"), missingReport, FaktRow::line, position);
        lay.subtotal = 0;
        return placed < 0 ? -1 : 0;
    }
    // Both values are in hundredths, hence the division: 3 pieces in a bundle ordered twice are
    // 300 * 200 / 100 = 600, which is 6 pieces.
    const int64_t q = dicLong(line, KEY("ArtklAnzahl")) * factor / 100;
    if (artklType(article) == typeDienstleistung) lay.serviceQty += q;
    const int64_t days = dicLong(line, KEY("FormArtklTage"));
    lay.days = days;
    // The quantity of a line with days is articles times days. 600 with 300 days gives 200, so 2
    // articles for 3 days.
    lay.articleQty = days != 0 ? q * 100 / days : q;

    const bool bestellung = r->fStatus == FaktKind::bestellung;
    const bool netto = r->has(FaktBit::netto);
    const bool euro = r->has(FaktBit::euro);
    // A missing article counts for nothing, except in a purchase order, where its line is valued
    // like the others.
    const bool available = !dicBool(line, KEY("FormArtklNichtDa")) || bestellung;
    const LinePrice price = bestellung ? (netto ? lineEkNettoPrice(line, euro) : lineEkBruttoPrice(line, euro))
                                       : (netto ? lineVkNettoPrice(line, euro) : lineVkBruttoPrice(line, euro));
    lay.lastUnitPrice = price.price;
    const int64_t rabatt = dicLong(line, KEY("FormArtklRabatt"));
    // The unit price is rounded as the line total is, so that a printed price
    // times the quantity gives the printed total.
    const int64_t unit = price.unitCents();
    // Rounded first and discounted afterwards. The line discount is in hundredths of a percent:
    // 100.00 with 250 gives 10000 * 9750 / 10000 = 9750, so 97.50.
    const int64_t total = mulDiv10000(roundRappen(price.amount(q)), 10000 - rabatt);
    const int rate = int(dicLong(line, KEY("FormArtklMwst")));
    const int slot = slotOfRate(rate);
    dicSetLong(article, KEY("MwstIdx"), slot);
    int64_t lineTotal = 0;
    if (available) {
        pass->vat[size_t(slot)] += total;
        Dict d = docs.dict(index);
        // Written to the document before the row is placed, so that its placeholders already see
        // this line's amount.
        setMwstBrutto(d, slot, pass->vat[size_t(slot)]);
        lineTotal = total;
        lay.unitPrice = unit;
        lay.unitPriceFloat = price.unitPrice();
        lay.discUnitPrice = mulDiv10000(unit, 10000 - rabatt);
        lay.discUnitPriceFloat = price.unitPrice() * (1.0 - double(rabatt) / 10000.0);
        lay.lineTotal = total;
    } else {
        // The row still appears, as "#A3", but with zero prices, which also keeps the figures of
        // the previous line out of it.
        lay.unitPrice = lay.discUnitPrice = lay.lineTotal = 0;
        lay.unitPriceFloat = lay.discUnitPriceFloat = 0;
    }
    lay.subtotal += lineTotal;
    // Collected gross even in a net document, unlike lay.subtotal, which stays in the document's
    // own mode.
    if (!dicBool(line, KEY("FormArtklNoRabatt"))) lay.discountableTotal += netto ? grossFromNet(lineTotal, rate) : lineTotal;
    const QString kind = !available ? QStringLiteral("#A3") : memberMode ? QStringLiteral("#A2") : QStringLiteral("#A1");
    const int placed = place_row(kind, missingReport, FaktRow::line + 2 * (memberMode ? 1 : 0), position);
    // Updated only after the row was placed, so the row itself is laid out with the total of the
    // lines before it.
    lay.runningTotal = slotSum();
    return placed < 0 ? -1 : 0;
}

// Places a list of lines and calls itself for the members of a bundle. Members are placed under
// the position of their bundle, with its quantity as factor and without a selection of their own.
// The answer is -1 if a line or member row failed, although the rest was still placed.
int putFaktPositionen(Documents& docs, int index, const Array& lines, bool memberMode, int64_t memberPosition,
                      int64_t factor, LineSelection selection)
{
    const bool noChilds = docs.record(index)->has(FaktBit::no_childs);
    // A row that cannot be placed is skipped (a missing kind was reported); the other lines still are.
    int result = 0;
    for (int i = 0; i < lines.size(); ++i) {
        Dict line = lines.at(i).toDict();
        const bool noRabatt = dicBool(line, KEY("FormArtklNoRabatt"));
        // Skipped lines still use up their index, so a line keeps its position number in whichever
        // of the two discount runs it is placed.
        if ((selection == LineSelection::discountable && noRabatt)
            || (selection == LineSelection::withoutDiscount && !noRabatt))
            continue;
        if (dicBool(line, KEY("FormArtklNewPage"))) endPage();
        const std::optional<Dict> article = findArtklByLink(articles(), dicLong(line, KEY("ArtklLink")));
        if (article) {
            if (dicString(line, KEY("ArtklBezeich")).isEmpty())
                dicSetString(line, KEY("ArtklBezeich"), dicString(*article, KEY("ArtklBezeich")));
            lay.lineWeight = lay.lineVolume = 0;
            // Weight and volume come from the lines of the document alone; members add nothing to
            // them. The quantity is in hundredths, so 250 counts as 2.5 times the article's
            // figures.
            if (!memberMode) {
                const double n = dicLong(line, KEY("ArtklAnzahl")) / 100.0;
                lay.lineWeight = dicDouble(*article, KEY("Gewicht")) * n;
                lay.lineVolume = dicDouble(*article, KEY("Hoehe")) * dicDouble(*article, KEY("Breite"))
                               * dicDouble(*article, KEY("Tiefe")) * n;
                Dict d = docs.dict(index);
                dicAddDouble(d, KEY("Gewicht"), lay.lineWeight);
                dicAddDouble(d, KEY("Volumen"), lay.lineVolume);
            }
            // A line rate of 0 is not taken as a difference. The article's index is limited to the
            // seven slots before it is used on the table.
            const int rate = int(dicLong(line, KEY("FormArtklMwst")));
            if (rate != 0 && rate != tavo.mwst[std::clamp<int64_t>(dicLong(*article, KEY("MwstIdx")), 0, 6)])
                lay.vatDiffers = true;
        }
        const int64_t position = memberMode ? memberPosition : i;
        recordContext.artkl = contextArticle(article);
        recordContext.formArtkl = line;
        const int placed = putFaktPosition(docs, index, line, position, memberMode, factor);
        recordContext.artkl.reset();
        if (placed < 0) result = -1;
        const Value* members = line.find(KEY("ArtklBundleArray"));
        if (members && members->isArray() && !members->toArray().isEmpty() && !noChilds) {
            // Days are divided out first, so that members multiply with the number of articles. A
            // bundle with 600 and 300 days gives 200 at factor 100; a member with the quantity 400
            // then counts 400 * 200 / 100 = 800, which is 8 pieces.
            int64_t q = dicLong(line, KEY("ArtklAnzahl"));
            if (const int64_t days = dicLong(line, KEY("FormArtklTage")); days != 0) q = q * 100 / days;
            if (putFaktPositionen(docs, index, members->toArray(), true, position, q * factor / 100,
                                  LineSelection::all) < 0)
                result = -1;
            // The nested call cleared the line context on its way out, and the bundle's own text
            // below still needs it.
            recordContext.formArtkl = line;
        }
        // The text rows get a default article, so article placeholders in them do not show the
        // line's article.
        recordContext.artkl = contextArticle(std::nullopt);
        if (putLineText(line, position, QStringLiteral("#A4")) < 0) putLineText(line, position, QStringLiteral("#T"));
        recordContext.artkl.reset();
    }
    recordContext.formArtkl.reset();
    return result;
}

// Places the text above or below the lines. The rows "#Y1" and "#Y2" enclose only the lower one,
// and its page break comes before "#Y1" so that both stand on the new page with it.
int putZusatztexte(Documents& docs, int index, bool upper)
{
    Dict d = docs.dict(index);
    const RichText text = dicAttributedString(d, upper ? KEY("FaktZusatzTextOben") : KEY("FaktZusatzText"));
    const int rowKind = upper ? FaktRow::upperText : FaktRow::lowerText;
    if (!upper) {
        if (dicBool(d, KEY("ZusatzNewPage"))) endPage();
        place_row(QStringLiteral("#Y1"), missingSkip, FaktRow::frame, -1);
    }
    // The additional texts start at their left offset; the text width only breaks their lines.
    lay.textColumns = int64_t(tavo.textLeft * prefDouble(KEY("SpaltenZoll"), 12.0) / 25.4);
    int result = 0;
    if (text.isEmpty()) {
        // Without a text in the document the form's own lines for the place are used, if it has
        // them.
        place_row(upper ? QStringLiteral("#OZ") : QStringLiteral("#Z"), missingSkip, rowKind, -1);
    } else {
        const double width = tavo.textWidth * pointsPerMm;
        int start = 0;
        while (start < text.length()) {
            bool broke = false;
            const std::optional<LineRange> piece = findLineEnd(text, start, text.length() - start, &broke, width);
            if (!piece) break;
            if (placeLine(text, start, piece->length, false, rowKind, -1) < 0) {
                result = -1;
                break;
            }
            // A real line break is stepped over, a wrapped line is not: a piece from 0 with length
            // 5 continues at 6 after a break and at 5 after a wrap.
            const int next = piece->start + piece->length + (broke ? 1 : 0);
            // Moves on by at least one character, or a piece of no length would keep the loop at
            // the same place for good.
            start = next > start ? next : start + 1;
        }
    }
    // The offset is meant for these rows only; left set, it would reach the rows placed after
    // them.
    lay.textColumns = 0;
    if (!upper) place_row(QStringLiteral("#Y2"), missingSkip, FaktRow::frame, -1);
    return result;
}

void putFaktSummen(Documents& docs, int index)
{
    FaktRecord* r = docs.record(index);
    if (!r) return;
    TotalsPass totals;
    // Publishes the slots for the helpers and restores the previous pointer when the function
    // ends.
    ScopedValue<TotalsPass*> current(pass, &totals);
    Dict d = docs.dict(index);
    storeSlots(d);
    // These are built up again in this run. Weight and volume are added line by line, so old
    // values would double with each layout.
    for (Key k : {KEY("DLBrutto"), KEY("DLNetto"), KEY("Gewicht"), KEY("Volumen")}) d.remove(k);
    lay.runningTotal = lay.discountableTotal = lay.subtotal = lay.serviceQty = 0;
    const Array lines = dicArray(d, KEY("FormArtklArray"));
    const bool netto = r->has(FaktBit::netto);

    if (!r->has(FaktBit::rabatt)) {
        putFaktPositionen(docs, index, lines, false, 0, 100, LineSelection::all);
    } else {
        // Lines open to the discount come first, so that the slots hold exactly the amount the
        // discount is taken from. The lines without discount are added after it.
        putFaktPositionen(docs, index, lines, false, 0, 100, LineSelection::discountable);
        // The thresholds look at the discountable lines alone, and have to be applied before
        // RabProz is read.
        applyThresholds(d, slotSum());
        const int64_t base = slotSum();
        lay.discountBase = base;
        const double rabProz = dicDouble(d, KEY("RabProz"));
        if (rabProz != 0 && base != 0) {
            place_row(QStringLiteral("#R"), missingReport, FaktRow::frame, -1);
            // The discount is taken from each slot so that every VAT rate keeps its share: 100.00
            // and 50.00 at 10 percent become 90.00 and 45.00. The "#R" row was placed before this
            // and still sees the undiscounted slots.
            for (int64_t& s : totals.vat) s -= roundRappen(mulPercent(s, rabProz));
            storeSlots(d);
            lay.runningTotal = slotSum();
        }
        putFaktPositionen(docs, index, lines, false, 0, 100, LineSelection::withoutDiscount);
    }

    r = docs.record(index);
    {
        FiveCentScope fiveCents(prefBool(KEY("RappenRunden"), false));
        int64_t net = 0, gross = 0;
        for (int i = 0; i < 7; ++i) {
            // A reference, because a net document's slot is replaced by its gross amount. The net
            // value must be added first: 100.00 at 19 percent adds 100.00 to net, then the slot
            // becomes 119.00 and goes to gross.
            int64_t& a = totals.vat[size_t(i)];
            const int rate = tavo.mwst[i];
            if (!netto) {
                net += netFromGross(a, rate);
                gross += a;
            } else {
                net += a;
                a = grossFromNet(a, rate);
                gross += a;
            }
        }
        // The sums are stored in the record before the total rows below are placed.
        r->fSum_netto = net;
        r->fSum_brutto = gross;
        storeSlots(d);

        bool anyVat = false;
        // Slot 0 is left out here and in vatRows, so amounts in it produce no VAT row.
        for (int i = 1; i < 7; ++i) anyVat = anyVat || totals.vat[size_t(i)] != 0;
        auto vatRows = [&](const QString& kind) {
            for (int i = 1; i < 7; ++i) {
                if (totals.vat[size_t(i)] == 0) continue;
                // Tells the row which slot to show; -1 afterwards means that no rate is selected.
                recordContext.mwstIdx = i;
                place_row(kind, missingReport, FaktRow::frame, -1);
            }
            recordContext.mwstIdx = -1;
        };
        if (!netto) {
            place_row(QStringLiteral("#B1"), missingReport, FaktRow::frame, -1);
            place_row(QStringLiteral("#B2"), missingReport, FaktRow::frame, -1);
            if (anyVat) place_row(QStringLiteral("#B3"), missingReport, FaktRow::frame, -1);
            vatRows(QStringLiteral("#B4"));
        } else if (place_row(QStringLiteral("#N1"), missingProbe, FaktRow::frame, -1) >= 0) {
            // "#N1" is placed as a probe: a form that has it uses the detailed rows up to "#N4",
            // any other gets the single row "#N".
            place_row(QStringLiteral("#N2"), missingReport, FaktRow::frame, -1);
            vatRows(QStringLiteral("#N3"));
            place_row(QStringLiteral("#N4"), missingReport, FaktRow::frame, -1);
        } else {
            place_row(QStringLiteral("#N"), missingReport, FaktRow::frame, -1);
        }
        const int kind = r->fStatus;
        // Down payments are shown only for kinds numbered above auftrag, and only when their sum
        // is not 0.
        if (kind > FaktKind::auftrag && sumAnzahlungen(d) != 0)
            place_row(QStringLiteral("#AZ"), missingReport, FaktRow::frame, -1);
    }
    r = docs.record(index);
    const int kind = r->fStatus;
    // The cash discount row needs a fitting kind, the document's own bit and a payment method with
    // a discount. In every other case "#OS" takes its place, if the form has it.
    if ((kind < FaktKind::erinnerung || kind == FaktKind::gutschrift) && r->has(FaktBit::skonto) && zahlartHasSkonto(*r))
        place_row(QStringLiteral("#S"), missingReport, FaktRow::frame, -1);
    else place_row(QStringLiteral("#OS"), missingSkip, FaktRow::frame, -1);
    if (r->has(FaktBit::gewicht)) place_row(QStringLiteral("#G"), missingReport, FaktRow::frame, -1);

    fakturLagerOpArray(docs, index, lines, 100, LagerOp::serviceSums, 0);
    if (docs.record(index)->has(FaktBit::rabatt)) {
        const double rabProz = dicDouble(d, KEY("RabProz"));
        // The document discount also comes off the service sums: at 10 percent, 90 percent of each
        // remains.
        for (Key k : {KEY("DLBrutto"), KEY("DLNetto")}) dicSetMoney(d, k, mulPercent(dicMoney(d, k), 100 - rabProz));
    }
    // Runs last, when the sums and the discount are final; the last argument is true once the
    // document has a credit-note date.
    calcFaktGewinn(docs, index, false, false, docs.record(index)->dateOld[FaktKind::gutschrift] != 0);
}
