/*
 * Answers the core's and the form engine's questions about documents, mostly by handing them to
 * the document module's free functions together with the table from documents(). The two classes
 * keep no state; the table is looked up at the time of each call. Indexes arrive as 64-bit numbers
 * and pass through indexOf, and a read for a place without a document ends in a neutral answer
 * such as 0, -1, an empty dictionary or nullopt. Two of the article questions are worked out here
 * by walking the lines of the documents.
 */
#include "documents/module/RealDocumentServices.h"

#include "core/access/RecordAccess.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/FormArtkl.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/numbering/FaktNumbering.h"
#include "documents/stock/FaktProfit.h"
#include "documents/stock/LineWalk.h"
#include "documents/stock/OpenOrders.h"
#include "documents/list/FaktSort.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktNew.h"

#include <limits>
#include <unordered_set>

namespace {
// A plain cast could wrap: 4294967296 would turn into 0 and name the first document. Here it
// becomes -1, which the table checks of the callers then turn down.
int indexOf(int64_t index)
{
    return index < 0 || index > std::numeric_limits<int>::max() ? -1 : int(index);
}
} // namespace

int64_t RealDocumentServices::documentCount() { return documents().count(); }

Dict RealDocumentServices::documentDictionary(int64_t index)
{
    // The store is asked first, so dict() is reached only with a place that exists.
    return documents().store().contains(indexOf(index)) ? documents().dict(indexOf(index)) : Dict();
}

uint16_t RealDocumentServices::invoiceDate(int64_t index)
{
    // The answer 0 stands both for a missing document and for one without an invoice date.
    const FaktRecord* r = documents().record(indexOf(index));
    return r ? r->dateOld[FaktKind::rechnung] : 0;
}

// The leading :: is needed here and in the methods like it: inside the class the method's own name
// hides the free function of the same name.
int64_t RealDocumentServices::duplicateFaktur(int64_t index) { return ::duplicateFaktur(documents(), indexOf(index), false); }

void RealDocumentServices::markFakturChanged(Dict& document) { ::markFakturChanged(documents(), document); }

void RealDocumentServices::sortFakturList(int sortCode) { ::sortFakturList(documents(), sortCode); }

int RealDocumentServices::currentSortCode() { return currentFakturSortCode(); }

bool RealDocumentServices::isFakturUeberfaellig(int64_t index) { return ::isFakturUeberfaellig(documents(), indexOf(index)); }

bool RealDocumentServices::recalcAuftragBestellt(bool ask) { return ::recalcAuftragBestellt(documents(), ask); }

std::unordered_map<int64_t, DocumentServices::ArticleFigures> RealDocumentServices::articleSalesFigures(int mode)
{
    std::unordered_map<int64_t, ArticleFigures> out;
    // The figures go over by position into the core's own type, so this order must stay in step
    // with the fields of ArticleFigures.
    for (const auto& [link, s] : ::articleSalesFigures(documents(), mode)) out[link] = {s.verkauft, s.umsatz, s.gewinn};
    return out;
}

int64_t RealDocumentServices::documentsHoldingArticles(const std::vector<int64_t>& articleLinks)
{
    // As a set, the links are looked up quickly for each line, and a link given twice does no
    // harm.
    const std::unordered_set<int64_t> wanted(articleLinks.begin(), articleLinks.end());
    Documents& docs = documents();
    int64_t count = 0;
    for (int i = 0; i < docs.count(); ++i) {
        // The index runs within count(), so the record is used without a null check.
        if (docs.record(i)->isDeleted()) continue;
        Dict d = docs.dict(i);
        bool holds = false;
        // The flag only ever turns from false to true, so a document with a wanted article on
        // three lines still counts once. After the first hit the remaining lines are walked
        // without a lookup.
        walkLines(dicArray(d, KEY("FormArtklArray")), 100, [&](const Dict& line, int64_t, int) {
            holds = holds || wanted.count(dicLong(line, KEY("ArtklLink"))) != 0;
        });
        if (holds) ++count;
    }
    return count;
}

std::unordered_map<int64_t, int64_t> RealDocumentServices::invoicedQuantities(uint16_t fromDay, uint16_t toDay)
{
    std::unordered_map<int64_t, int64_t> out;
    Documents& docs = documents();
    for (int i = docs.count() - 1; i >= 0; --i) {
        const FaktRecord* r = docs.record(i);
        const uint16_t day = r->dateOld[FaktKind::rechnung];
        // The range is half open: from 100 to 131 takes the days 100 to 130, so adjoining periods
        // do not count an invoice twice. The test for 0 is needed because a fromDay of 0 would
        // otherwise let in documents without an invoice date.
        if (r->isDeleted() || day == 0 || day < fromDay || day >= toDay) continue;
        Dict d = docs.dict(i);
        walkLines(dicArray(d, KEY("FormArtklArray")), 100, [&](const Dict& line, int64_t q, int) {
            // A new link starts at 0 and sums up over lines and documents: 3 on one invoice and 2
            // on another give 5. Lines with link 0 are left out, and an article that was not
            // invoiced has no entry.
            if (const int64_t link = dicLong(line, KEY("ArtklLink")); link != 0) out[link] += q;
        });
    }
    return out;
}

int64_t RealDocumentServices::frontDocument() { return documentWindows().frontDocument(); }

void RealDocumentServices::raiseDocumentWindow(int64_t index)
{
    // An index without a document opens nothing.
    if (documents().store().contains(indexOf(index))) documentWindows().openDocument(indexOf(index));
}

bool RealDocumentServices::isFaktEntwurf(int64_t index) { return ::isFaktEntwurf(documents(), indexOf(index)); }

int64_t RealDocumentServices::addArtikelToFakt(int64_t index, const Dict& article)
{
    // Only the document and the article come from the caller; the rest are fixed constants.
    return ::addArtikelToFakt(documents(), indexOf(index), &article, false, lineAtEnd, defaultQuantity, defaultPrice,
                              nullptr, defaultRate);
}

int64_t RealDocumentServices::documentNumber(int64_t index)
{
    const FaktRecord* r = documents().record(indexOf(index));
    // 0 also means a document that has no number yet, the same test that isFaktEntwurf makes.
    return r ? r->fFakt_nr : 0;
}

int64_t RealDocumentServices::documentYear(int64_t index)
{
    const FaktRecord* r = documents().record(indexOf(index));
    return r ? faktYear(*r) : 0;
}

Array FakturFormSource::formularFormatArray() { return documents().formularFormatArray(); }

std::optional<Dict> FakturFormSource::documentDictionary(int64_t index)
{
    // Here a missing document can be told from an empty dictionary, unlike in
    // RealDocumentServices.
    if (!documents().store().contains(indexOf(index))) return std::nullopt;
    return documents().dict(indexOf(index));
}

int FakturFormSource::documentKind(int64_t index)
{
    const FaktRecord* r = documents().record(indexOf(index));
    return r ? int(r->fStatus) : -1;
}

std::optional<FormDocumentRecord> FakturFormSource::documentRecord(int64_t index)
{
    const FaktRecord* r = documents().record(indexOf(index));
    if (!r) return std::nullopt;
    FormDocumentRecord out;
    out.kind = r->fStatus;
    // The whole date array is copied without a bounds check, so out.dates must be at least as long
    // as dateOld.
    std::copy(std::begin(r->dateOld), std::end(r->dateOld), out.dates.begin());
    out.faktNr = r->fFakt_nr;
    out.rechNr = r->fRech_nr();
    out.sumNetto = r->fSum_netto;
    out.sumBrutto = r->fSum_brutto;
    out.done = r->has(FaktBit::erledigt);
    out.zahlartLink = r->fZahlartLink;
    // Without any kind date this is the marker noFaktDate, which is not to be read as a day.
    out.earliestDate = earliestFaktDate(*r);
    return out;
}

QString FakturFormSource::kindName(int kind) { return documents().kindName(kind); }

std::optional<int64_t> FakturFormSource::skontoDueDay(int64_t index)
{
    const FaktRecord* r = documents().record(indexOf(index));
    // This must come before the next line, which dereferences the record and fetches the
    // dictionary.
    if (!r) return std::nullopt;
    return faelligDate(documents().dict(indexOf(index)), *r, true);
}

int64_t FakturFormSource::downPayments(const Dict& document) { return sumAnzahlungen(document); }

int64_t FakturFormSource::vatGross(const Dict& document, int slot) { return mwstBrutto(document, slot); }
