/*
 * Puts article lines into a document, moves them and takes them out. addArtikelToFakt is the way
 * in for an article: it splits a bundle with separate members into single articles and hands each
 * to newFormArtkl. That function settles every question to the user first, inserts an empty line,
 * fills it from article, supplier and customer, and then checks stock, marks the document changed
 * and opens the editor or redraws. Lines are addressed by position, so an insertion or removal
 * shifts the later ones.
 */
#include "documents/lines/FormArtkl.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/ArticleTypes.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/store/StampTime.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <cmath>

namespace {
// Callers change the returned array and never set it back, so they rely on it sharing its contents
// with the stored document.
Array linesOf(Documents& docs, int index)
{
    Dict d = docs.dict(index);
    return dicArray(d, KEY("FormArtklArray"));
}

// A slot outside 0 to 6 is pulled to the nearest end, which keeps the index within the rates.
int64_t vatRateOfSlot(int64_t slot) { return tavo.mwst[std::clamp<int64_t>(slot, 0, 6)]; }

// The nearest time-based line before `position` whose period a new one takes over.
std::optional<Dict> previousTimedLine(const Array& lines, int64_t position)
{
    // The search starts one before the position, so a line just inserted there does not find
    // itself: position 3 looks at 2, 1 and 0.
    for (int64_t i = std::min<int64_t>(position, lines.size()) - 1; i >= 0; --i) {
        const Dict l = lines.at(int(i)).toDict();
        if (dicLong(l, KEY("FormArtklType")) == typeZeitartikel) return l;
    }
    return std::nullopt;
}
} // namespace

// A negative position or one beyond the end appends. The result is the index really used, which
// callers need to find the line again.
int64_t insertFormArtkl(Documents& docs, Array& lines, int64_t position)
{
    const int64_t at = position < 0 || position > lines.size() ? lines.size() : position;
    lines.insert(int(at), Value(Dict()));
    docs.store().setListChanged(true);
    return at;
}

void updateFaktDates(Dict& document)
{
    std::optional<Date> begin, end;
    for (const Value& v : dicArray(document, KEY("FormArtklArray")).items()) {
        if (!v.isDict()) continue;
        const Dict l = v.toDict();
        // Begin and end are sought separately, so the earliest begin and the latest end may come
        // from different lines.
        if (const Value* b = l.find(KEY("FormArtklBeginDate")); b && b->isDate() && (!begin || b->toDate() < *begin))
            begin = b->toDate();
        if (const Value* e = l.find(KEY("FormArtklEndeDate")); e && e->isDate() && (!end || e->toDate() > *end))
            end = e->toDate();
    }
    // Without any such date an empty Value removes the field, so no old period remains.
    dicSetOrRemove(document, KEY("FaktBeginDate"), begin ? Value(*begin) : Value());
    dicSetOrRemove(document, KEY("FaktEndeDate"), end ? Value(*end) : Value());
}

// Returns the new line's index, or -1 when nothing was inserted. It also returns -1 when
// editNewLine takes over, although the line was put in before, so -1 does not prove the document
// unchanged.
int64_t newFormArtkl(Documents& docs, int index, const Dict& article, bool openDialog, int64_t position,
                     int64_t quantity, int64_t price, const QString* text, int64_t rate)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return -1;
    if (r->fStatus == FaktKind::brief) {
        if (openDialog) errBox(QStringLiteral("||Ein Brief kann keine Artikel haben"));
        else prompter().beep();
        return -1;
    }
    // Only the last button, "Ja", goes on. The question comes before the insertion, so a refusal
    // leaves the lines untouched.
    if (dicBool(article, KEY("Inaktiv"))
        && askBox(fmt(QStringLiteral("%@||ist inaktiv!||Trotzdem einfügen?"), dicString(article, KEY("ArtklBezeich"))),
                  QStringLiteral("Nein"), QString(), QStringLiteral("Ja"))
               != BoxAnswer::Last)
        return -1;
    r = docs.record(index);  // a box may run the event loop
    if (!r) return -1;
    // Copied out now because the message box further down may run the event loop again; the record
    // pointer is not used after this.
    const int kind = r->fStatus;
    const Link personLink = r->fPersLink;
    int64_t supplier = 0;
    // Called only for the supplier position it writes; the order number it returns is not needed.
    liefBestellNr(article, personLink, &supplier);
    {
        const Value* infos = article.find(KEY("ArtklTextArray"));
        const Array a = infos && infos->isArray() ? infos->toArray() : Array();
        if (!a.isEmpty()) {
            // Only the last of the article's texts can be a message to the user; the five
            // characters of its "[MSG]" mark are cut off.
            const QString last = dicAttributedString(a.at(a.size() - 1).toDict(), KEY("ArtklTextText")).text();
            if (last.startsWith(QLatin1String("[MSG]"))) errBox(last.mid(5));
        }
    }
    Array lines = linesOf(docs, index);
    const int64_t at = insertFormArtkl(docs, lines, position);
    Dict line = lines.at(int(at)).toDict();

    dicSetLong(line, KEY("ArtklLink"), dicLong(article, KEY("Link")));
    // A given but empty text is stored as one blank; no text at all takes the article's name.
    if (text) dicSetString(line, KEY("ArtklBezeich"), text->isEmpty() ? QStringLiteral(" ") : *text);
    else dicSetString(line, KEY("ArtklBezeich"), dicString(article, KEY("ArtklBezeich")));

    // The quantity; the minimum order quantity of the supplier chooses the scale row as well.
    int64_t qty = quantity >= 0 ? quantity : 100;
    if (quantity < 0 && kind == FaktKind::bestellung)
        if (const int64_t mbm = liefLong(article, supplier, KEY("ArtklArtklLiefMBM")); mbm > 0) qty = mbm * 100;
    const int64_t scaleQty = qty;
    dicSetLong(line, KEY("ArtklAnzahl"), qty);

    const std::optional<Dict> customer = pers4Link(persons(), personLink);
    const bool noMwst = customer && dicBool(*customer, KEY("NoMwst"));
    const int64_t articleRate = vatRateOfSlot(dicLong(article, KEY("MwstIdx")));
    double rowDiscount = 0;
    // A price of 0 counts as given; only a negative one is worked out, and only then can a row
    // discount arise.
    const int64_t p = price >= 0 ? price
                                 : calcArtklVk(article, scaleQty, dicBool(article, KEY("Euro")), noQuantity, articleRate,
                                               customer ? personLink : 0, noMwst, &rowDiscount);
    dicSetMoney(line, KEY("FormArtklBrutto"), p);
    dicSetLong(line, KEY("FormArtklMwst"), rate >= 0 ? rate : articleRate);
    // Stored in hundredths of a percent and cut, not rounded: 12.5 becomes 1250.
    if (rowDiscount != 0) dicSetLong(line, KEY("FormArtklRabatt"), int64_t(std::trunc(rowDiscount * 100)));
    // A given price also marks the line as manual, whatever the preference says.
    dicSetBool(line, KEY("FormArtklManuell"), prefBool(KEY("DefaultArtklManuell"), false) || price >= 0);
    dicSetLong(line, KEY("FormArtklPEVk"), dicLong(article, KEY("Preiseinheit")));
    // Comes after the rate was set, so for such a customer even a rate given by the caller is
    // removed.
    if (noMwst) line.remove(KEY("FormArtklMwst"));
    dicSetLong(line, KEY("FormArtklCurrency"), dicBool(article, KEY("Euro")) ? 0 : 1);

    dicSetMoney(line, KEY("FormArtklEkNetto"), artklEk(article, supplier, 0));
    dicSetLong(line, KEY("FormArtklPEEk"), liefLong(article, supplier, KEY("ArtklArtklLiefPE")));
    dicSetBool(line, KEY("FormArtklSaveEkBrutto"), liefLong(article, supplier, KEY("ArtklSaveEkBrutto")) != 0);
    dicSetLong(line, KEY("FormArtklLiefPos"), supplier);

    dicSetBool(line, KEY("FormArtklNoRabatt"), dicBool(article, KEY("NoRabatt")));
    dicSetLong(line, KEY("FormArtklType"), artklType(article));
    const RichText info = artklInfoText(article, 0);
    // A deep copy, so that editing the line's text later leaves the article's own text alone. The
    // bundle members below are copied for the same reason.
    dicSetOrRemove(line, KEY("FormArtklText"), info.isEmpty() ? Value() : Value(info.deepCopy()));

    Dict d = docs.dict(index);
    if (artklType(article) == typeZeitartikel) {
        const std::optional<Dict> before = previousTimedLine(lines, at);
        const Value now = stampNow();
        if (!before) {
            line.set(KEY("FormArtklBeginDate"), now);
            line.set(KEY("FormArtklEndeDate"), now);
        } else {
            for (Key k : {KEY("FormArtklBeginDate"), KEY("FormArtklEndeDate")})
                line.set(k, before->contains(k) ? before->value(k) : now);
            // Days are in hundredths as well; a line before without a count passes on 100, one
            // day.
            int64_t days = dicLong(*before, KEY("FormArtklTage"));
            if (days == 0) days = 100;
            dicSetLong(line, KEY("FormArtklTage"), days);
            // The period and its quantity (count × days) go on from the earlier
            // line, also where a count was given: the line is edited after.
            const int64_t q = dicLong(*before, KEY("ArtklAnzahl"));
            dicSetLong(line, KEY("ArtklAnzahl"), q != 0 ? q : 100);
        }
        // Must follow the setting of both dates, since it reads them back from the document's
        // lines.
        updateFaktDates(d);
    }
    if (const Value* members = article.find(KEY("ArtklBundleArray")); members && members->isArray())
        line.set(KEY("ArtklBundleArray"), members->deepCopy());

    // Runs after the bundle members are in the line, so the check sees the finished line. Only
    // delivery notes and invoices are checked.
    if (kind == FaktKind::lieferschein || kind == FaktKind::rechnung)
        fakturLagerOp(docs, index, line, 100, openDialog ? LagerOp::checkSilent : LagerOp::checkWithMessages, 0);
    markFakturChanged(docs, d);
    if (openDialog && documentWindows().editNewLine(index, int(at))) return -1;
    documentWindows().redisplay(index);
    return at;
}

int64_t addArtikelToFakt(Documents& docs, int index, const Dict* article, bool openDialog, int64_t position,
                         int64_t quantity, int64_t price, const QString* text, int64_t rate)
{
    if (!article) return -1;
    const Value* members = article->find(KEY("ArtklBundleArray"));
    // Unless the bundle is marked to be split and has members, it goes in as one line with the
    // caller's quantity, price, text and rate.
    if (!dicBool(*article, KEY("MemberSeparate")) || !members || !members->isArray() || members->toArray().isEmpty())
        return newFormArtkl(docs, index, *article, openDialog, position, quantity, price, text, rate);
    int64_t last = -1;
    int64_t at = position;
    for (const Value& m : members->toArray().items()) {
        if (!m.isDict()) continue;
        const Dict member = m.toDict();
        const std::optional<Dict> a = findArtklByLink(articles(), dicLong(member, KEY("ArtklLink")));
        if (!a) continue;
        // Members take their quantity from the bundle, and price, name and rate from their own
        // article.
        const int64_t added = newFormArtkl(docs, index, *a, openDialog, at, dicLong(member, KEY("ArtklAnzahl")),
                                           defaultPrice, nullptr, defaultRate);
        if (added < 0) continue;
        last = added;
        // The next member follows this one, so the members keep their order.
        if (at >= 0) at = added + 1;
    }
    return last;
}

void moveFormArtkl(Documents& docs, int index, int64_t from, int64_t to)
{
    if (!docs.store().contains(index)) return;
    Array lines = linesOf(docs, index);
    if (from < 0 || from >= lines.size()) return;
    const Value moved = lines.at(int(from));
    lines.removeAt(int(from));
    // The target counts in the list after the removal: moving A in A B C D from 0 to 2 gives B C A
    // D. A target out of range means the end.
    const int64_t at = to < 0 || to > lines.size() ? lines.size() : to;
    lines.insert(int(at), moved);
    markFakturChanged(docs, index);
    documentWindows().redisplay(index);
}

// An invalid document or line is ignored without marking a change. Unlike moveFormArtkl, this does
// not redraw the window.
void removeFormArtkl(Documents& docs, int index, int64_t line)
{
    if (!docs.store().contains(index)) return;
    Array lines = linesOf(docs, index);
    if (line < 0 || line >= lines.size()) return;
    lines.removeAt(int(line));
    markFakturChanged(docs, index);
}
