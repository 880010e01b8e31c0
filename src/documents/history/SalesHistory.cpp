/*
 * Collects document lines into history rows, then filters, sums, formats and exports them.
 * calcHistory makes the rows: for asked articles alone it first runs a side-by-side scan and
 * builds rows from the hits, while a customer or a bundle search walks the documents one by one.
 * Both ways end in makeRow, which takes its prices from unitGross. The later functions do not
 * change the rows; they pass indices into the same array, so indices from historyDisplay hold only
 * for the rows they were made from.
 */
#include "documents/history/SalesHistory.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/settings/TextFiles.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/DateText.h"
#include "core/units/DecimalText.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/LinePrices.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/list/SearchWords.h"
#include "framework/store/SideBySide.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <unordered_set>

namespace {
// Apart from -1 and the invoice kind, the filter must match exactly: 6 lists kind 6 alone.
bool kindPasses(int64_t filter, int kind)
{
    if (filter == -1) return true;
    if (filter == FaktKind::rechnung) return kind >= FaktKind::rechnung && kind <= FaktKind::letzteMahnung;
    return kind == filter;
}

// Works on the bare node, so the scan needs no Dict of its own. A missing field reads as 0, which
// the callers take as no article or no quantity.
int64_t numberAt(const DictNode& node, Key k)
{
    const Value* v = Dict::find(node, k);
    return v ? v->toInt64() : 0;
}

// The gross price of one unit of the line after its discounts (step 5 and 6 of the row).
int64_t unitGross(const Dict& line, const FaktRecord& rec, const Dict& document, const std::optional<Dict>& article)
{
    const int rate = int(dicLong(line, KEY("FormArtklMwst")));
    // The purchase-order date decides, not the present kind: a document that has one is priced
    // from the purchase net price raised to gross, the others from the gross sale price.
    int64_t price = rec.dateOld[FaktKind::bestellung] != 0 ? grossFromNet(lineEkNetto(line, true, 100), rate)
                                                             : lineVkBrutto(line, true, 100);
    // FormArtklRabatt holds hundredths of a percent: 1050 is 10.5 %, so 1000 cents become 1000 *
    // 8950 / 10000 = 895.
    price = mulDiv10000(price, 10000 - dicLong(line, KEY("FormArtklRabatt")));
    // The document's discount is taken from the price already reduced by the line's, so the two
    // compound: 1000 less 20 % is 800, less 10 % is 720. An article with NoRabatt is spared this
    // second discount but not the first.
    if (rec.has(FaktBit::rabatt) && !(article && dicBool(*article, KEY("NoRabatt"))))
        price -= mulPercent(price, dicDouble(document, KEY("RabProz")));
    // The sign is turned last, after the discounts; the net price is derived from this value and
    // so carries the sign too.
    if (rec.fStatus == FaktKind::bestellung || rec.fStatus == FaktKind::gutschrift) price = -price;
    return price;
}

Dict makeRow(Articles& arts, int docIndex, const FaktRecord& rec, const Dict& document,
             const Dict& line, int64_t quantity, bool inBundle)
{
    const Link artLink = dicLong(line, KEY("ArtklLink"));
    const QString name = dicString(line, KEY("ArtklBezeich"));
    // A text line names no article: nothing to look up, nothing to warn about.
    const std::optional<Dict> article =
        artLink != 0 ? findArtklByLink(arts, artLink, name, docIndex) : std::optional<Dict>();
    Dict row;
    // Room for the twelve fields set in each row and the two rental dates.
    row.reserve(14);
    dicSetLong(row, KEY("FaktLink"), rec.f_link);
    dicSetLong(row, KEY("PersLink"), rec.fPersLink);
    dicSetLong(row, KEY("ArtklLink"), artLink);
    dicSetLong(row, KEY("FaktArt"), rec.fStatus);
    dicSetString(row, KEY("Artikel"), inBundle ? fmt(QStringLiteral("(in Bundle %@)"), name) : name);
    dicSetString(row, KEY("ArtklNr"), article ? dicString(*article, KEY("ArtklNr")) : QString());
    dicSetString(row, KEY("PersName"), dicString(document, KEY("Name")));
    dicSetLong(row, KEY("Date"), rec.kindDate());
    // A document without an invoice number shows its document number instead.
    dicSetLong(row, KEY("RechNr"), rec.fRech_nr() != 0 ? rec.fRech_nr() : rec.fFakt_nr);
    dicSetLong(row, KEY("Anzahl"), quantity);
    const int64_t brutto = unitGross(line, rec, document, article);
    row.set(KEY("Brutto"), Value::int64(brutto));
    // Net comes from the gross after discounts, so both prices of a row describe the same reduced
    // unit.
    row.set(KEY("Netto"), Value::int64(netFromGross(brutto, int(dicLong(line, KEY("FormArtklMwst"))))));
    // The dates are stored under shorter names and only when the line holds real dates; a row
    // without a rental period has no such keys.
    for (auto [from, to] : {std::pair{KEY("FormArtklBeginDate"), KEY("BeginDate")},
                            std::pair{KEY("FormArtklEndeDate"), KEY("EndeDate")}})
        if (const Value* d = line.find(from); d && d->isDate()) row.set(to, *d);
    return row;
}
// A line of an asked article with its quantity, found by the scan.
struct Found {
    // Index of the document's record, as docs.record() takes it.
    int doc;
    // Position within the document's FormArtklArray.
    int line;
    // In hundredths, so 100 is one unit; the scan stores no zero here.
    int64_t quantity;
};

// The lines of the asked articles in every document, in document order. The
// scan reads the records' nodes only and changes no count, so it runs side by
// side; the rows are made afterwards, here.
std::vector<Found> findAskedLines(Documents& docs, const std::unordered_set<Link>& asked, int64_t kindFilter)
{
    const Key linesKey = KEY("FormArtklArray"), linkKey = KEY("ArtklLink"), anzahlKey = KEY("ArtklAnzahl");
    const Array& table = docs.faktArray();
    const int n = docs.count();
    // Each part gets a vector of its own, so the threads append without a lock.
    std::vector<std::vector<Found>> parts(size_t(sideBySideThreads(0)));
    const int used = readSideBySide(n, 4096, int(parts.size()), [&](int from, int to, int part) {
        std::vector<Found>& found = parts[size_t(part)];
        for (int i = from; i < to; ++i) {
            const FaktRecord* rec = docs.record(i);
            if (!rec || rec->isDeleted() || !kindPasses(kindFilter, rec->fStatus)) continue;
            const int dicIdx = rec->fDicIdx();
            // The record points into the table by index; one that lies outside has no dictionary
            // to read and is passed over.
            if (dicIdx < 0 || dicIdx >= table.size()) continue;
            const DictNode* docNode = table.items()[size_t(dicIdx)].dictNode();
            const Value* linesValue = docNode ? Dict::find(*docNode, linesKey) : nullptr;
            const ArrayNode* lines = linesValue ? linesValue->arrayNode() : nullptr;
            if (!lines) continue;
            for (size_t l = 0; l < lines->items.size(); ++l) {
                const DictNode* lineNode = lines->items[l].dictNode();
                if (!lineNode || asked.count(numberAt(*lineNode, linkKey)) == 0) continue;
                // Lines with quantity 0 are dropped here already, the same rule the walk in
                // calcHistory keeps when no customer is asked for.
                if (const int64_t quantity = numberAt(*lineNode, anzahlKey); quantity != 0)
                    found.push_back({i, int(l), quantity});
            }
        }
    });
    std::vector<Found> all;
    // Joining the parts by number restores document order, on which the visibility check in
    // calcHistory relies.
    for (int p = 0; p < used; ++p) all.insert(all.end(), parts[size_t(p)].begin(), parts[size_t(p)].end());
    return all;
}
} // namespace

Array calcHistory(Documents& docs, Articles& arts, const HistoryRequest& request)
{
    const std::unordered_set<Link> asked(request.articles.begin(), request.articles.end());
    const Key linesKey = KEY("FormArtklArray"), linkKey = KEY("ArtklLink"), anzahlKey = KEY("ArtklAnzahl");
    // A customer's lines are all listed anyway, so the bundle search is dropped when a customer is
    // given.
    const bool bundles = request.addBundleMembers && request.customer == 0;
    const Array& table = docs.faktArray();
    Array rows;
    if (request.customer == 0 && !bundles) {
        // Only the asked articles' lines list anything: found side by side first.
        int visibleDoc = -1, visible = 0;
        for (const Found& f : findAskedLines(docs, asked, request.kindFilter)) {
            const FaktRecord& rec = *docs.record(f.doc);
            const Dict document = docs.dict(f.doc);
            // Hits of one document follow each other, so its visibility is asked once, at the
            // first hit, and kept for the rest.
            if (f.doc != visibleDoc) {
                visibleDoc = f.doc;
                visible = isFakturVisible(document) ? 1 : 0;
            }
            if (visible == 0) continue;
            const Dict line = document.value(linesKey).toArray().at(f.line).toDict();
            rows.append(Value(makeRow(arts, f.doc, rec, document, line, f.quantity, false)));
        }
        return rows;
    }
    for (int i = 0; i < docs.count(); ++i) {
        const FaktRecord* rec = docs.record(i);
        if (!rec || rec->isDeleted() || !kindPasses(request.kindFilter, rec->fStatus)) continue;
        // With a customer, his documents list every line, while documents of others list only
        // lines of asked articles.
        const bool customers = request.customer != 0 && rec->fPersLink == request.customer;
        // Without a customer of its own only a document holding an asked article lists anything.
        if (!customers && asked.empty() && !bundles) continue;
        const int dicIdx = rec->fDicIdx();
        if (dicIdx < 0 || dicIdx >= table.size()) continue;
        const DictNode* docNode = table.items()[size_t(dicIdx)].dictNode();
        if (!docNode) continue;
        const Value* linesValue = Dict::find(*docNode, linesKey);
        if (!linesValue || !linesValue->isArray()) continue;
        const Array lines = linesValue->toArray();
        int visible = -1;  // not asked yet
        for (int l = 0; l < lines.size(); ++l) {
            const DictNode* lineNode = lines.items()[size_t(l)].dictNode();
            if (!lineNode) continue;
            int64_t quantity = 0;
            bool listed = false, inBundle = false;
            // An asked article comes first, so its line is listed under its own quantity and not
            // as a bundle. In a customer's document a line counts even with quantity 0.
            if (asked.count(numberAt(*lineNode, linkKey)) != 0) {
                quantity = numberAt(*lineNode, anzahlKey);
                listed = quantity != 0 || customers;
            } else if (customers) {
                quantity = numberAt(*lineNode, anzahlKey);
                listed = true;
            } else if (bundles) {
                if (visible == 0) continue;
                Dict line = lines.at(l).toDict();
                // The result serves as hit test and as quantity: 0 means the line is not listed,
                // any other value becomes the row's Anzahl instead of the line's own.
                quantity = fakturLagerOp(docs, i, line, 100, LagerOp::markedArticles, 0);
                listed = inBundle = quantity != 0;
            }
            if (!listed) continue;
            const Dict document = docs.dict(i);
            // Asked only once a line is to be listed, which spares the check for documents without
            // a hit. One hidden document ends its whole loop, as visibility holds for all its
            // lines.
            if (visible < 0) visible = isFakturVisible(document) ? 1 : 0;
            if (visible == 0) break;
            rows.append(Value(makeRow(arts, i, *rec, document, lines.at(l).toDict(), quantity, inBundle)));
        }
    }
    return rows;
}

std::vector<int> historyDisplay(const Array& rows, int64_t start, int64_t end, const QString& search)
{
    const SearchWords words(search);
    std::vector<int> shown;
    for (int i = 0; i < rows.size(); ++i) {
        const Dict row = rows.at(i).toDict();
        const int64_t date = dicLong(row, KEY("Date"));
        // Both ends count, so start equal to end shows a single day.
        if (date < start || date > end) continue;
        if (!words.isEmpty()) {
            // The line break keeps the end of the article name and the start of the person's name
            // from forming a match together.
            const QString text = (dicString(row, KEY("Artikel")) + QLatin1Char('\n') + dicString(row, KEY("PersName")))
                                     .toCaseFolded();
            if (!words.matches(text)) continue;
        }
        shown.push_back(i);
    }
    return shown;
}

HistorySums historySums(const Array& rows, const std::vector<int>& chosen)
{
    HistorySums s;
    int64_t hundredths = 0;
    // Indices outside the rows are skipped here and in the export, so an outdated choice does no
    // harm to the array access.
    for (int i : chosen) {
        if (i < 0 || i >= rows.size()) continue;
        const Dict row = rows.at(i).toDict();
        const int64_t q = dicLong(row, KEY("Anzahl"));
        // Hundredths are added up first and cut to whole units only at the end: 150 and 150 give
        // 3, where cutting each would give 2.
        hundredths += q;
        // q * 100 turns hundredths into the ten-thousandths the division expects: 1190 cents at
        // quantity 250 give 1190 * 25000 / 10000 = 2975. Prices of purchase orders and credit
        // notes are negative, so they lower the sums.
        s.netto += mulDiv10000(dicLong(row, KEY("Netto")), q * 100);
        s.brutto += mulDiv10000(dicLong(row, KEY("Brutto")), q * 100);
    }
    s.anzahl = hundredths / 100;
    return s;
}

QString historyAmountText(int64_t cents) { return amountText(cents, QString(), true); }

QString historyInfoText(const HistorySums& sums)
{
    return fmt(QStringLiteral("Summe Anzahl: %ld  Nettosumme: %@   Bruttosumme: %@"), sums.anzahl,
               historyAmountText(sums.netto), historyAmountText(sums.brutto));
}

QString historyKindText(const Array& formArtArray, int64_t kind)
{
    // The range is tested first because the number comes from row data; an unknown kind gives an
    // empty cell.
    return kind >= 0 && kind < FaktKind::count ? kindName(formArtArray, int(kind)) : QString();
}

QString historyRentalText(const Value& date)
{
    // Rows of lines without a rental period carry no date and get an empty cell.
    if (!date.isDate()) return QString();
    const Date d = date.toDate();
    return fmt(QStringLiteral("%@ %@"), dateText(d, 1), timeText(d, 0));
}

QString historyExportText(const Array& rows, const std::vector<int>& chosen, const Array& formArtArray)
{
    QString text = QStringLiteral("Datum\tArt\tNr.\tAnzahl\tBrutto\tNetto\tArtikel\tKunde\n");
    for (int i : chosen) {
        if (i < 0 || i >= rows.size()) continue;
        const Dict row = rows.at(i).toDict();
        // The eight values must stay in the order of the heading line above, as nothing else ties
        // them to their columns.
        text += fmt(QStringLiteral("%@\t%@\t%ld\t%@\t%@\t%@\t%@\t%@\n"), dayNumberText(dicLong(row, KEY("Date")), 1),
                    historyKindText(formArtArray, dicLong(row, KEY("FaktArt"))), dicLong(row, KEY("RechNr")),
                    hundredthsText(dicLong(row, KEY("Anzahl"))), historyAmountText(dicLong(row, KEY("Brutto"))),
                    historyAmountText(dicLong(row, KEY("Netto"))), dicString(row, KEY("Artikel")),
                    dicString(row, KEY("PersName")));
    }
    return text;
}

IoResult writeHistoryFile(const QString& path, const Array& rows, const std::vector<int>& chosen,
                          const Array& formArtArray)
{
    // The result of the write is handed on, so it is for the caller to report a failure.
    return writeTextFile(historyExportText(rows, chosen, formArtArray), path, 0);
}
