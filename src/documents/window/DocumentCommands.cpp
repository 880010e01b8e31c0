/*
 * Carries out the commands of a document window on the stored documents: copying, completing and
 * booking, stock movements, new prices, purchase orders and changing a line's article. Documents
 * come in by index, but an index holds only until the table is sorted or grows, so functions that
 * create documents remember Links and look the index up again. Lines are edited in place in the
 * document's line array, and the changed document is then marked. Stock movements run through the
 * shared stock operation with a different mode for each command, and a flag on the record
 * remembers that goods were already moved.
 */
#include "documents/window/DocumentCommands.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/ArticleTypes.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/PriceSentinels.h"
#include "articles/functions/SalePrice.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/shell/MessageWindow.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "documents/booking/FaktBooking.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/list/FaktSort.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/stock/LineWalk.h"
#include "documents/stock/OpenOrders.h"
#include "documents/stock/PurchaseOrderRun.h"
#include "documents/stock/StockQuestions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktNew.h"
#include "forms/layout/LayState.h"

#include <algorithm>

namespace {
Array linesOf(Documents& docs, int index)
{
    Dict d = docs.dict(index);
    return dicArray(d, KEY("FormArtklArray"));
}

// Answers nothing for a negative number, one past the end, or an entry that is not a dictionary.
// The range is tested on the 64-bit value, before it is narrowed to int.
std::optional<Dict> lineAt(Documents& docs, int index, int64_t line)
{
    const Array lines = linesOf(docs, index);
    if (line < 0 || line >= lines.size() || !lines.at(int(line)).isDict()) return std::nullopt;
    return lines.at(int(line)).toDict();
}

// The availability flags of every line and bundle member, to see whether a check changed one.
std::vector<bool> availability(Documents& docs, int index)
{
    std::vector<bool> out;
    walkLines(linesOf(docs, index), 100,
              [&](const Dict& line, int64_t, int) { out.push_back(dicBool(line, KEY("FormArtklNichtDa"))); });
    return out;
}

bool confirmAgain(const QString& question, const QString& action)
{
    // Only the last button, the action itself, counts as consent; every other answer is a no.
    return askBox(question, QStringLiteral("Abbrechen"), QString(), action, BoxAnswer::First) == BoxAnswer::Last;
}
} // namespace

Link duplicateDocument(Documents& docs, int index)
{
    // Cleared before copying, so that a value left by an earlier run does not raise the message
    // below.
    lay.vatDiffers = false;
    const int copy = duplicateFaktur(docs, index, true);
    if (copy < 0) return 0;
    // Taken before the sort, which may move the copy to another index; the Link still finds it
    // afterwards.
    const Link link = docs.store().linkAt(copy);
    sortFakturList(docs, currentFakturSortCode());
    if (lay.vatDiffers) errList(QStringLiteral("Artikel im Formular haben anderen Mwstsatz als in den Stammdaten!"));
    return link;
}

// Keeps only the part of the German text from the border line on or, without one, from the size
// line on, and puts the article's info before it. Text "Poster\nGröße 30 x 40" with remark "matt"
// and info "Print" gives "Print\nsize 30 x 40\nmatt". When neither line is found the answer is the
// info alone, without the remark.
QString priceInquiryText(const QString& text, const QString& remark, const QString& info)
{
    QString out;
    qsizetype at = text.indexOf(QStringLiteral("\nUmrandung "));
    if (at < 0) at = text.indexOf(QStringLiteral("\nGröße "));
    if (at >= 0) {
        out = text.mid(at);
        // The whole phrase has to go first: it contains "Motiv", and once that word were replaced
        // the phrase would no longer match.
        out.replace(QStringLiteral("Farben in Anlehnung an das Motiv"), QStringLiteral("colours: watch the attachment"));
        out.replace(QStringLiteral("Umrandung"), QStringLiteral("Border"));
        out.replace(QStringLiteral("Größe"), QStringLiteral("size"));
        out.replace(QStringLiteral("Motiv"), QStringLiteral("motive"));
        out += QStringLiteral("\n") + remark;
    }
    return info + out;
}

Link duplicateAsPriceInquiry(Documents& docs, int index)
{
    // Read before copying, because the copy and the sort can leave the index pointing at another
    // document. Without a record the number is 0.
    const int32_t sourceNr = docs.record(index) ? docs.record(index)->fFakt_nr : 0;
    const Link link = duplicateDocument(docs, index);
    // The sort has already happened, so the copy's index has to come from its Link.
    const int copy = docs.store().indexOfLink(link);
    if (copy < 0) return 0;
    Dict d = docs.dict(copy);
    dicSetLong(d, KEY("SrcFaktNr"), sourceNr);
    docs.record(copy)->fStatus = FaktKind::preisanfrage;
    Array lines = linesOf(docs, copy);
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).isDict()) continue;
        // Changes to the line are not put back into the array; the code relies on toDict sharing
        // its contents with the stored entry.
        Dict line = lines.at(i).toDict();
        const std::optional<Dict> article = findArtklByLink(articles(), dicLong(line, KEY("ArtklLink")),
                                                            dicString(line, KEY("ArtklBezeich")), copy);
        if (!article) continue;
        // An article numbered "100" is looked up as "100.E". Lines without an article or without
        // an English version stay as they were copied.
        const std::optional<Dict> english =
            findArtklByNr(articles(), dicString(*article, KEY("ArtklNr")) + QStringLiteral(".E"));
        if (!english) continue;
        dicSetString(line, KEY("ArtklBezeich"), dicString(*english, KEY("ArtklBezeich")));
        dicSetLong(line, KEY("ArtklLink"), dicLong(*english, KEY("Link")));
        QString info;
        const Value* texts = english->find(KEY("ArtklTextArray"));
        // The line's info index is checked against the English article's own text array, which may
        // be shorter than the German one. Outside it the info stays empty.
        const int64_t infoIdx = dicLong(line, KEY("FormArtklInfoIdx"));
        if (texts && texts->isArray() && infoIdx >= 0 && infoIdx < texts->toArray().size()
            && texts->toArray().at(int(infoIdx)).isDict())
            info = dicAttributedString(texts->toArray().at(int(infoIdx)).toDict(), KEY("ArtklTextText")).text();
        const QString text = priceInquiryText(dicAttributedString(line, KEY("FormArtklText")).text(),
                                              dicString(line, KEY("FormArtklBemerk")), info);
        dicSetOrRemove(line, KEY("FormArtklText"), text.isEmpty() ? Value() : Value(RichText(text)));
    }
    markFakturChanged(docs, copy);
    // Comes after the new kind and the lines are in place, so that the window sees the finished
    // inquiry.
    documentWindows().kindChanged(copy);
    return link;
}

bool erledigeFaktur(Documents& docs, int index)
{
    if (!docs.record(index)) return false;
    const int64_t mode = prefLong(KEY("SofortBuchen"), 0);
    // With mode 2 nothing is booked here. With mode 1 a document already booked is rebooked; in
    // the remaining cases, including a booked document under mode 0, bookFaktur is called.
    if (mode != 2) {
        const bool booked = docs.record(index)->has(FaktBit::gebucht);
        const BookingOutcome o = booked && mode == 1 ? rebookDebitorKreditor(docs, index, true, false)
                                                     : bookFaktur(docs, index, true);
        // These two outcomes stop the command before the stock questions, and the document is not
        // set done. Other outcomes let it go on.
        if (o == BookingOutcome::Cancelled || o == BookingOutcome::NoAccount) return false;
    }
    askLagerAbziehen(docs, index);
    askLagerAddieren(docs, index);
    // Set whatever the two stock questions led to, as their results are not looked at.
    docs.record(index)->set(FaktBit::erledigt, true);
    markFakturChanged(docs, index);
    return true;
}

void checkAvailability(Documents& docs, int index)
{
    if (!docs.record(index)) return;
    // The flags are compared as a whole, in walking order. If they go from false, true to false,
    // false the document is marked changed; if all stay the same, a mere check does not mark it.
    const std::vector<bool> before = availability(docs, index);
    fakturLagerOpArray(docs, index, linesOf(docs, index), 100, LagerOp::checkSilent, 0);
    if (availability(docs, index) != before) markFakturChanged(docs, index);
}

bool takeOutOfStock(Documents& docs, int index)
{
    if (!docs.record(index)) return false;
    // The flag does not forbid a second withdrawal, it only asks first. Refusing leaves stock,
    // flag and document untouched.
    if (docs.record(index)->has(FaktBit::lager_sub)
        && !confirmAgain(QStringLiteral("Diese Artikel wurden schon von Lagerbestand abgezogen"),
                         QStringLiteral("Abziehen")))
        return false;
    fakturLagerOpArray(docs, index, linesOf(docs, index), 100, LagerOp::takeOut, 0);
    articles().store().setListChanged(true);
    docs.record(index)->set(FaktBit::lager_sub, true);
    markFakturChanged(docs, index);
    return true;
}

bool putIntoStock(Documents& docs, int index)
{
    if (!docs.record(index)) return false;
    if (docs.record(index)->has2(FaktBit2::lager_add)
        && !confirmAgain(QStringLiteral("Diese Artikel wurden schon zum Lagerbestand hinzugefügt"),
                         QStringLiteral("Hinzufügen")))
        return false;
    fakturLagerOpArray(docs, index, linesOf(docs, index), 100, LagerOp::putBack, 0);
    articles().store().setListChanged(true);
    FaktRecord* r = docs.record(index);
    // Set before the booking below, so the record already counts as received when it is booked.
    r->set2(FaktBit2::lager_add, true);
    // A purchase order booked at once is booked when its goods come in; a booked one is corrected.
    if (r->fStatus == FaktKind::bestellung && prefLong(KEY("SofortBuchen"), 0) == 1) {
        if (r->has(FaktBit::gebucht)) rebookDebitorKreditor(docs, index, false, false);
        else bookFaktur(docs, index, false);
    }
    markFakturChanged(docs, index);
    // Runs last, after the goods have been added and the record flagged, so that it works on the
    // final state.
    recalcAuftragBestellt(docs, false);
    return true;
}

// Replaces rate, currency and price in each line whose article is still found; the other lines
// keep their values. It asks before touching anything, and without a record it answers false with
// no question.
bool recalcPrices(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return false;
    if (askBox(QStringLiteral("Preise durch aktuelle Beträge aus den Stammdaten ersetzen?"), loc(QStringLiteral("Cancel")),
               QString(), loc(QStringLiteral("Yes")), BoxAnswer::First)
        != BoxAnswer::Last)
        return false;
    const Link personLink = r->fPersLink;
    const std::optional<Dict> customer = pers4Link(persons(), personLink, false, r->fFakt_nr);
    const bool noMwst = customer && dicBool(*customer, KEY("NoMwst"));
    Array lines = linesOf(docs, index);
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).isDict()) continue;
        Dict line = lines.at(i).toDict();
        const std::optional<Dict> article = findArtklByLink(articles(), dicLong(line, KEY("ArtklLink")));
        if (!article) continue;
        // A customer without VAT gets rate 0 whatever the article says, and the price below is
        // calculated with this same rate. If no customer is found, the article's rate applies and
        // the price is asked for with person 0.
        const int64_t rate = noMwst ? 0 : articleVatRate(*article);
        dicSetLong(line, KEY("FormArtklMwst"), rate);
        const bool euro = dicBool(*article, KEY("Euro"));
        // A euro line carries no currency key at all; the key is written, with 1, only for
        // articles not in euros.
        if (euro) line.remove(KEY("FormArtklCurrency"));
        else dicSetLong(line, KEY("FormArtklCurrency"), 1);
        dicSetMoney(line, KEY("FormArtklBrutto"),
                    calcArtklVk(*article, dicLong(line, KEY("ArtklAnzahl")), euro, noQuantity, rate,
                                customer ? personLink : 0, noMwst));
        // The price now comes from the article, so the line no longer counts as entered by hand.
        line.remove(KEY("FormArtklManuell"));
    }
    markFakturChanged(docs, index);
    return true;
}

std::vector<Link> purchaseOrdersFromLines(Documents& docs, int index, const std::vector<int64_t>& lines)
{
    std::vector<Link> made;
    const Link self = docs.store().linkAt(index);
    {
        // The run is not passed to the stock operation, yet the orders are read from it
        // afterwards, so it has to exist while the lines are processed. The block ends its life
        // before the table is sorted.
        PurchaseOrderRun run;
        for (int64_t n : lines) {
            // New documents may move the table: find the document and its line anew each time.
            const int at = docs.store().indexOfLink(self);
            // Stops when the source document itself is gone; a single line that no longer exists
            // is merely skipped.
            if (at < 0) break;
            std::optional<Dict> line = lineAt(docs, at, n);
            if (line) fakturLagerOp(docs, at, *line, 100, LagerOp::purchaseOrders, 0);
        }
        std::vector<std::pair<int, Link>> byIndex;
        // Sorts the orders by their place in the table: orders at 5 and 2 are answered as 2, then
        // 5. Links are returned because the sort below can change these places.
        for (const auto& [supplier, order] : run.orders()) byIndex.push_back({docs.store().indexOfLink(order), order});
        std::sort(byIndex.begin(), byIndex.end());
        for (const auto& p : byIndex) made.push_back(p.second);
    }
    if (!made.empty()) sortFakturList(docs, currentFakturSortCode());
    return made;
}

// Handles only the first number that leads to an existing line; later ones are tried only while
// none was found. The missing article is reported only once there is a line to replace, so an
// empty selection ends without a message.
bool replaceLineArticle(Documents& docs, int index, const std::vector<int64_t>& lines, const std::optional<Dict>& marked)
{
    for (int64_t n : lines) {
        std::optional<Dict> line = lineAt(docs, index, n);
        if (!line) continue;
        if (!marked) {
            errBox(QStringLiteral("Es ist kein Artikel in den Stammdaten markiert"));
            return false;
        }
        const BoxAnswer a = askBox(fmt(QStringLiteral("\"%@\" durch \"%@\" ersetzen?"), dicString(*line, KEY("ArtklBezeich")),
                                       dicString(*marked, KEY("ArtklBezeich"))),
                                   QStringLiteral("Abbrechen"), QStringLiteral("Text behalten"), QStringLiteral("Ersetzen"),
                                   BoxAnswer::First);
        if (a == BoxAnswer::First) return false;
        dicSetLong(*line, KEY("ArtklLink"), dicLong(*marked, KEY("Link")));
        dicSetLong(*line, KEY("FormArtklType"), artklType(*marked));
        // The middle answer changes only the article's Link and type, so the line keeps its old
        // designation and text. The last answer replaces those as well.
        if (a == BoxAnswer::Last) {
            dicSetString(*line, KEY("ArtklBezeich"), dicString(*marked, KEY("ArtklBezeich")));
            const RichText info = artklInfoText(*marked, 0);
            // The text is copied deeply, so that later edits in the line do not reach the
            // article's own text.
            dicSetOrRemove(*line, KEY("FormArtklText"), info.isEmpty() ? Value() : Value(info.deepCopy()));
        }
        markFakturChanged(docs, index);
        return true;
    }
    return false;
}
