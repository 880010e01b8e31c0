/*
 * Edits one line of a document on a separate copy and puts it back when asked to store. begin
 * finds the line, copies it and loads the article and the working figures. The set and change
 * methods then alter price, rate, discount or quantity, and showWerte or figures turns them into
 * the prices to display. The manuell flag steers this: once it is set, showWerte leaves brutto as
 * it is. collectData merges fields and figures into the copy, finds the line again through
 * storedLine and writes it; cancel takes a newly entered line out again. The methods that use the
 * article need begin to have answered Ok.
 */
#include "documents/edit/LineEdit.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/ArticleTypes.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/FormArtkl.h"
#include "documents/lines/LinePrices.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "framework/dialog/RecordEdit.h"

#include <algorithm>
#include <cmath>

namespace {
// Multiplies before dividing and drops the remainder, so two values in hundredths give hundredths
// again: 250 and 33 give 82, not 82.5.
int64_t truncHundredths(int64_t a, int64_t b) { return a * b / 100; }

// 0 into a key the line does not have leaves it without (nothing changed).
void putLong(Dict& l, Key k, int64_t v)
{
    if (v != 0 || l.contains(k)) dicSetLong(l, k, v);
}

QString documentGoneText()
{
    return QStringLiteral("Der Beleg wurde inzwischen gelöscht.|Ihre Eingaben zu dieser Position können nicht "
                          "gespeichert werden.");
}
QString lineGoneText()
{
    return QStringLiteral("Die Position wurde inzwischen aus dem Beleg entfernt oder verschoben.|Ihre Eingaben können "
                          "nicht gespeichert werden.");
}
} // namespace

// Fills the figures from the line as it was stored. The price comes from the line too and is not
// looked up in the article, so opening a line keeps its old price. With NoArticle the figures are
// partly filled, but brutto and the values at opening are not set, so only Ok leaves an editor
// that can be used.
LineEdit::Opened LineEdit::begin(Documents& docs, int fPos, int64_t index, bool newEntry)
{
    docs_ = &docs;
    if (!docs.store().contains(fPos)) return Opened::NoDocument;
    const FaktRecord* rec = docs.record(fPos);
    Dict document = docs.dict(fPos);
    Array lines = dicArray(document, KEY("FormArtklArray"));
    if (index < 0 || index >= lines.size() || !lines.at(int(index)).isDict()) return Opened::NoLine;
    docLink_ = rec->f_link;
    index_ = index;
    newEntry_ = newEntry;
    kind_ = rec->fStatus;
    netto_ = rec->has(FaktBit::netto);
    euro = rec->has(FaktBit::euro);
    person_ = rec->fPersLink;
    isEinkauf = kind_ == FaktKind::bestellung;
    // lineAtOpening_ keeps the document's own dictionary, by which storedLine recognizes the line
    // later. The two others have to be deep copies: collectData writes into that dictionary, and
    // original_ must still hold the old data for the comparison afterwards.
    lineAtOpening_ = lines.at(int(index)).toDict();
    original_ = lineAtOpening_.deepCopy();
    working_ = lineAtOpening_.deepCopy();

    mwstproz = int(dicLong(working_, KEY("FormArtklMwst")));
    rabattproz1 = dicLong(working_, KEY("FormArtklRabatt"));
    tage100l = dicLong(working_, KEY("FormArtklTage"));
    manuell = dicBool(working_, KEY("FormArtklManuell"));
    anzahl100 = dicLong(working_, KEY("ArtklAnzahl"));

    std::optional<Dict> a = findArtklByLink(articles(), dicLong(working_, KEY("ArtklLink")),
                                            dicString(working_, KEY("ArtklBezeich")), fPos);
    if (!a) return Opened::NoArticle;
    article_ = *a;

    if (isEinkauf) brutto = lineEkBrutto(working_, euro, lineUnitQuantity);
    else brutto = lineVkBrutto(working_, euro, lineUnitQuantity);
    bruttoAtOpening_ = brutto;
    mwstAtOpening_ = mwstproz;
    return Opened::Ok;
}

int LineEdit::fPos() const { return docs_ ? findFakturByLink(*docs_, docLink_) : -1; }

int64_t LineEdit::lineCount() const
{
    const int f = fPos();
    if (f < 0) return 0;
    Dict document = docs_->dict(f);
    return dicArray(document, KEY("FormArtklArray")).size();
}

// Finds the document by its link and then tests the dictionary at the old index against the one
// held since opening. A line that moved to another index is not searched for and counts as gone.
// fPosOut is set before the checks, so on a failure the caller can tell a missing document (-1)
// from a missing line.
std::optional<Dict> LineEdit::storedLine(int* fPosOut) const
{
    const int f = fPos();
    if (fPosOut) *fPosOut = f;
    if (f < 0) return std::nullopt;
    Dict document = docs_->dict(f);
    const Array lines = dicArray(document, KEY("FormArtklArray"));
    if (index_ < 0 || index_ >= lines.size()) return std::nullopt;
    const Value v = lines.at(int(index_));
    if (!v.isDict() || !v.toDict().sameAs(lineAtOpening_)) return std::nullopt;
    return v.toDict();
}

bool LineEdit::hidesPrices() const
{
    const int64_t type = dicLong(working_, KEY("FormArtklType"));
    return type == typeTrennfeld || type == typeTeilsumme;
}

// The article decides this, not the line, so article_ must be loaded, and reloadArticle can change
// the answer.
bool LineEdit::timeBased() const { return artklType(article_) == typeZeitartikel; }

// A range test, so it depends on the numbering of the kinds: any kind numbered between these two
// shows interest as well.
bool LineEdit::showsInterest() const { return kind_ >= FaktKind::erinnerung && kind_ <= FaktKind::letzteMahnung; }

bool LineEdit::isBundle() const
{
    const Value* m = working_.find(KEY("ArtklBundleArray"));
    return m && m->isArray() && !m->toArray().isEmpty();
}

QString LineEdit::title() const
{
    return fmt(QStringLiteral(" %@ %@ "), isBundle() ? QStringLiteral("Artikel-Bundle") : QStringLiteral("Artikel"),
               newEntry_ ? QStringLiteral("übernehmen") : QStringLiteral("ändern"));
}

QString LineEdit::numberText() const
{
    if (isEinkauf) return fmt(QStringLiteral("Bestellnr.: %@"), liefBestellNr(article_, person_));
    return fmt(QStringLiteral("Artikelnr.: %@"), dicString(article_, KEY("ArtklNr")));
}

// Undoes the multiplication of changeAnzahl: a total of 600 over 300 days (3.00) gives 200, that
// is 2.00 per day. Without days the total is the field's value, and there is no division by 0.
int64_t LineEdit::fieldQuantity() const { return tage100l != 0 ? anzahl100 * 100 / tage100l : anzahl100; }

LineFieldValues LineEdit::fields() const
{
    LineFieldValues v;
    v.newPage = dicBool(working_, KEY("FormArtklNewPage"));
    v.bezeichnung = dicString(working_, KEY("ArtklBezeich"));
    v.text = dicAttributedString(working_, KEY("FormArtklText"));
    v.anzahl = fieldQuantity();
    v.tage = tage100l;
    v.noRabatt = dicBool(working_, KEY("FormArtklNoRabatt"));
    v.bemerkung = dicString(working_, KEY("FormArtklBemerk"));
    const Value* b = working_.find(KEY("FormArtklBeginDate"));
    const Value* e = working_.find(KEY("FormArtklEndeDate"));
    if (b && b->isDate()) v.begin = b->toDate();
    if (e && e->isDate()) v.ende = e->toDate();
    else v.ende = v.begin;
    return v;
}

QStringList LineEdit::supplierItems() const
{
    QStringList items;
    for (int64_t i = 0; i < liefCount(article_); ++i) {
        QString name = QStringLiteral("Kein Lieferant");
        const Link supplier = liefLong(article_, i, KEY("LiefLink"));
        // A link of 0 or less is not looked up, and one that finds no person leaves the text for a
        // missing supplier in place.
        if (const int p = supplier > 0 ? persons().store().indexOfLink(supplier) : -1; p >= 0)
            name = persAdrName1Disp(persons().store().dict(p), 0);
        items << fmt(QStringLiteral("%@ / %@"), amountText(artklEk(article_, i, 0), QString(), true), name);
    }
    return items;
}

// Goes by the document's net or gross presentation, while setVK chooses by the tax rate.
int64_t LineEdit::levelPrice(int n) const
{
    return netto_ ? artklVkNetto(n, article_, euro) : artklVkBrutto(n, article_, euro);
}

QString LineEdit::levelThreshold(int n) const
{
    if (n < 1) return QString();
    return fmt(QStringLiteral("ab %@"), hundredthsText(artklVkAnzahl(article_, n)));
}

// A price unit of 0 counts as 1 for the price lookups. setEK stores the entry's raw value instead,
// so the line can still hold 0.
int64_t LineEdit::supplierPE(int64_t supplier) const
{
    const int64_t pe = liefLong(article_, supplier, KEY("ArtklArtklLiefPE"));
    return pe == 0 ? 1 : pe;
}

// The discount is taken from the gross price first, and the net is derived from that result. With
// brutto 11900, rate 1900 and discount 1000, the gross after discount is 10710 and its net 9000;
// before discount the net is 10000.
LinePriceFigures LineEdit::figures() const
{
    LinePriceFigures f;
    f.netto = netFromGross(brutto, mwstproz);
    f.brutto = brutto;
    const int64_t d = mulDiv10000(brutto, 10000 - rabattproz1);
    f.nettoRabatt = netFromGross(d, mwstproz);
    f.bruttoRabatt = d;
    const int64_t pe = dicLong(working_, isEinkauf ? KEY("FormArtklPEEk") : KEY("FormArtklPEVk"));
    if (pe != 0) f.preiseinheit = fmt(isEinkauf ? QStringLiteral("PE Ek = %ld") : QStringLiteral("PE Vk = %ld"), pe);
    return f;
}

// Changes brutto only when asked to and while no manual price is set; otherwise it just answers
// the figures. On a purchase order the chosen supplier's price becomes brutto, taken net when the
// rate is 0.
LinePriceFigures LineEdit::showWerte(bool recompute, int64_t fieldQuantity100)
{
    if (recompute && !manuell) {
        const int64_t p = dicLong(working_, KEY("FormArtklLiefPos"));
        const double pe = double(supplierPE(p));
        const int64_t q = fieldQuantity100;
        if (isEinkauf) {
            brutto = mwstproz == 0 ? calcArtklEk(article_, euro, p, q, pe) : calcArtklEkBrutto(article_, euro, p, q, pe);
        } else {
            // The sale price is looked up with the total quantity, days included, but the purchase
            // price below with the field quantity. changeAnzahl therefore has to run before this
            // when quantity or days change.
            brutto = calcArtklVk(article_, anzahl100, euro, noQuantity, mwstproz, person_, mwstproz == 0);
            // Into the working copy only: the line takes it when the editor stores.
            dicSetMoney(working_, KEY("FormArtklEkNetto"),
                        netto_ ? calcArtklEk(article_, euro, p, q, pe) : calcArtklEkBrutto(article_, euro, p, q, pe));
            // The flag says that the purchase price just stored is gross, so it must change
            // together with FormArtklEkNetto.
            if (netto_) working_.remove(KEY("FormArtklSaveEkBrutto"));
            else dicSetBool(working_, KEY("FormArtklSaveEkBrutto"), true);
        }
    }
    return figures();
}

// Setting manuell keeps the chosen level, because the next showWerte would otherwise look the
// price up by quantity again.
void LineEdit::setVK(int level)
{
    brutto = mwstproz != 0 ? artklVkBrutto(level, article_, euro) : artklVkNetto(level, article_, euro);
    manuell = true;
    dicSetLong(working_, KEY("FormArtklPEVk"), dicLong(article_, KEY("Preiseinheit")));
}

// Takes the supplier's purchase price as the unit price, on a sale line as well; there the
// supplier's price unit goes into the sale key, since brutto is then the sale price.
// FormArtklLiefPos is the entry showWerte uses from then on.
void LineEdit::setEK(int64_t supplier, int64_t fieldQuantity100)
{
    const int64_t pe = supplierPE(supplier);
    brutto = mwstproz == 0 ? calcArtklEk(article_, euro, supplier, fieldQuantity100, double(pe))
                           : calcArtklEkBrutto(article_, euro, supplier, fieldQuantity100, double(pe));
    manuell = true;
    dicSetLong(working_, KEY("FormArtklLiefPos"), supplier);
    dicSetLong(working_, isEinkauf ? KEY("FormArtklPEEk") : KEY("FormArtklPEVk"),
               liefLong(article_, supplier, KEY("ArtklArtklLiefPE")));
}

// For an article priced net the net field stays and the gross follows: 10000 at rate 700 becomes
// 10700. Otherwise brutto stays and figures derives a new net. manuell is not touched, so a later
// recompute may still replace the price.
void LineEdit::changeMwst(int slot, int64_t netField)
{
    mwstproz = tavo.mwst[std::clamp(slot, 0, 6)];
    if (dicBool(article_, KEY("Netto"))) brutto = grossFromNet(netField, mwstproz);
}

void LineEdit::changeNetto(int64_t net)
{
    brutto = grossFromNet(net, mwstproz);
    manuell = true;
}

void LineEdit::changeBrutto(int64_t gross)
{
    brutto = gross;
    manuell = true;
}

void LineEdit::changeRabatt(int64_t rabatt) { rabattproz1 = rabatt; }

// anzahl100 holds the total, not the field: 200 per day over 300 days (3.00) gives 600.
// fieldQuantity turns it back.
void LineEdit::changeAnzahl(int64_t quantityField, int64_t daysField)
{
    anzahl100 = quantityField;
    tage100l = daysField;
    if (tage100l != 0) anzahl100 = truncHundredths(tage100l, anzahl100);
}

// Tag 4 means 5.00 and answers 500, even when days make anzahl100 larger: with 300 days it becomes
// 1500.
int64_t LineEdit::setAnzahl(int tag, int64_t daysField)
{
    const int64_t shown = int64_t(tag + 1) * 100;
    changeAnzahl(shown, daysField);
    return shown;
}

// The index is stored before the text is looked up, so it is kept even when there is no text. Tag
// 0 stores -1 and answers nothing.
std::optional<RichText> LineEdit::changeInfotext(int tag)
{
    dicSetLong(working_, KEY("FormArtklInfoIdx"), tag - 1);
    const Value* texts = article_.find(KEY("ArtklTextArray"));
    if (!texts || !texts->isArray() || tag - 1 < 0 || tag - 1 >= texts->toArray().size()) return std::nullopt;
    const Value t = texts->toArray().at(tag - 1);
    if (!t.isDict()) return std::nullopt;
    return dicAttributedString(t.toDict(), KEY("ArtklTextText"));
}

Date LineEdit::endAfterBegin(const Date& begin, const Date& end) { return end < begin ? begin : end; }

// The base day is the value date if the document has one, otherwise the invoice date plus the
// payment term. On any failure brutto, manuell and bezeichnung stay as they were.
bool LineEdit::calcZinsen(int64_t amount, int64_t today, QString* bezeichnung)
{
    const int f = fPos();
    if (f < 0) {
        errBox(documentGoneText());
        return false;
    }
    const Dict document = docs_->dict(f);
    const FaktRecord* rec = docs_->record(f);
    int64_t base = 0;
    if (document.contains(KEY("ValutaDate"))) {
        base = dayNumberOfDate(dicDate(document, KEY("ValutaDate")));
    } else {
        // Without an invoice date there is no day the payment was due: day 0
        // would charge interest from 1904 on.
        if (rec->dateOld[FaktKind::rechnung] == 0) {
            errBox(QStringLiteral("Die Rechnung hat kein Datum.|Ohne Fälligkeit werden keine Verzugszinsen berechnet."));
            return false;
        }
        base = rec->dateOld[FaktKind::rechnung];
        if (std::optional<Dict> z = zahlart4Link(persons(), rec->fZahlartLink)) base += dicLong(*z, KEY("Zahlfrist"));
    }
    // A base day equal to today passes and gives interest of 0.
    if (base > today) {
        errBox(fmt(QStringLiteral("Die Zahlung ist erst am %@ fällig.|Bis dahin fallen keine Verzugszinsen an."),
                   dayNumberText(base, 2)));
        return false;
    }
    const int64_t rate = prefLong(KEY("VerzugsZins"), 0);
    if (bezeichnung)
        *bezeichnung = fmt(QStringLiteral("%@%% Verzugszinsen vom %@ bis %@"),
                           localizeDecimal(fmt(QStringLiteral("%g"), double(rate) / 100.0)), dayNumberText(base, 1),
                           dayNumberText(today, 1));
    // days × rate × amount / (365 × 10000), formed exactly before it is cut.
    brutto = (today - base) * rate * amount / (365 * 10000);
    manuell = true;
    return true;
}

// Works in two stages: first the fields and figures go into working_, then the line is found again
// and written. Any return before the write leaves the document's line untouched, though working_
// may already hold some of the new values.
LineEdit::Stored LineEdit::collectData(const LineFieldValues& v)
{
    Dict& l = working_;
    dicSetBool(l, KEY("FormArtklNewPage"), v.newPage);
    dicSetOrRemove(l, KEY("ArtklBezeich"), v.bezeichnung.isEmpty() ? Value() : Value(v.bezeichnung));
    dicSetOrRemove(l, KEY("FormArtklText"), v.text.isEmpty() ? Value() : Value(v.text));
    anzahl100 = v.anzahl;
    // A price nobody touched stays as the line has it (its currency too), so
    // that looking at a line changes nothing.
    const bool priceTouched = brutto != bruttoAtOpening_ || mwstproz != mwstAtOpening_;
    // A purchase order stores its price net or gross as the document presents it, and the flag
    // records which. A sale line always stores gross.
    if (priceTouched && isEinkauf) {
        if (netto_) {
            dicSetMoney(l, KEY("FormArtklEkNetto"), netFromGross(brutto, mwstproz));
            l.remove(KEY("FormArtklSaveEkBrutto"));
        } else {
            dicSetMoney(l, KEY("FormArtklEkNetto"), brutto);
            dicSetBool(l, KEY("FormArtklSaveEkBrutto"), true);
        }
    } else if (priceTouched) {
        dicSetMoney(l, KEY("FormArtklBrutto"), brutto);
    }
    if (priceTouched) {
        if (euro) l.remove(KEY("FormArtklCurrency"));
        else dicSetLong(l, KEY("FormArtklCurrency"), 1);
    }
    putLong(l, KEY("FormArtklMwst"), mwstproz);
    putLong(l, KEY("FormArtklRabatt"), rabattproz1);
    dicSetOrRemove(l, KEY("FormArtklBemerk"), v.bemerkung.isEmpty() ? Value() : Value(v.bemerkung));
    if (timeBased()) {
        // Checked only when both dates are given; equal dates are accepted.
        if (v.begin && v.ende && *v.ende < *v.begin) {
            errBox(QStringLiteral("Ende-Datum/Zeit ist kleiner als Anfangs-Datum/Zeit"));
            return Stored::StayOpen;
        }
        dicSetOrRemove(l, KEY("FormArtklBeginDate"), v.begin ? Value(*v.begin) : Value());
        dicSetOrRemove(l, KEY("FormArtklEndeDate"), v.ende ? Value(*v.ende) : Value());
    }
    tage100l = v.tage;
    // The line stores the total, so the field's quantity per day is multiplied by the days before
    // ArtklAnzahl is written.
    if (tage100l != 0) anzahl100 = truncHundredths(anzahl100, tage100l);
    if (tage100l != 0) dicSetLong(l, KEY("FormArtklTage"), tage100l);
    else l.remove(KEY("FormArtklTage"));
    putLong(l, KEY("ArtklAnzahl"), anzahl100);
    if (manuell) dicSetBool(l, KEY("FormArtklManuell"), true);
    else l.remove(KEY("FormArtklManuell"));
    if (v.noRabatt) dicSetBool(l, KEY("FormArtklNoRabatt"), true);
    else l.remove(KEY("FormArtklNoRabatt"));

    int f = -1;
    // Looked up only now, because the document or the line may have gone while the editor was
    // open.
    std::optional<Dict> stored = storedLine(&f);
    if (!stored) {
        errBox(f < 0 ? documentGoneText() : lineGoneText());
        return Stored::Gone;
    }
    // Writes into the dictionary the document already holds instead of replacing it, so storedLine
    // still recognizes the line when it is stored again.
    if (!RecordEdit::sameData(*stored, l)) RecordEdit::writeData(*stored, l);
    Dict document = docs_->dict(f);
    if (timeBased()) updateFaktDates(document);
    // The check marks a line whose goods are short ("FormArtklNichtDa").
    if (kind_ == FaktKind::lieferschein || kind_ == FaktKind::rechnung)
        fakturLagerOp(*docs_, f, *stored, 100, LagerOp::checkWithMessages, 0);
    // Compared after the stock check, so a mark set by the check alone also counts as a change.
    // The copies below are taken after it for the same reason.
    if (!RecordEdit::sameData(*stored, original_)) {
        markFakturChanged(*docs_, f);
        documentWindows().redisplay(f);
    }
    // What was stored is what a later Cancel of this opening leaves.
    original_ = stored->deepCopy();
    working_ = stored->deepCopy();
    // The new starting point for priceTouched: storing again without a price change leaves the
    // price keys alone.
    bruttoAtOpening_ = brutto;
    mwstAtOpening_ = mwstproz;
    return Stored::Written;
}

// Replaces article_ only when the lookup succeeds; on false the editor goes on with the article it
// had.
bool LineEdit::reloadArticle()
{
    std::optional<Dict> a = findArtklByLink(articles(), dicLong(working_, KEY("ArtklLink")),
                                            dicString(working_, KEY("ArtklBezeich")), fPos());
    if (!a) return false;
    article_ = *a;
    return true;
}

// The check in storedLine keeps this from removing another line that now stands at index_.
void LineEdit::cancel()
{
    if (!newEntry_) return;
    int f = -1;
    if (!storedLine(&f)) return;
    removeFormArtkl(*docs_, f, index_);
    documentWindows().redisplay(f);
}
