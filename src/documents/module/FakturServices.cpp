/*
 * Lets other parts of the program reach the current documents() by a 64-bit index, which indexOf()
 * first brings down to int.
 */
#include "documents/module/FakturServices.h"

#include "documents/functions/FaktFunctions.h"
#include "documents/list/FaktSort.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktNew.h"

#include <limits>

namespace {
int indexOf(int64_t index)
{
    // -1 stands for no document. Without the range test 4294967296 would narrow to 0 and name the
    // first document.
    return index < 0 || index > std::numeric_limits<int>::max() ? -1 : int(index);
}
} // namespace

int64_t FakturServices::documentCount() { return documents().count(); }

Dict FakturServices::documentDictionary(int64_t index)
{
    return documents().store().contains(indexOf(index)) ? documents().dict(indexOf(index)) : Dict();
}

uint16_t FakturServices::invoiceDate(int64_t index)
{
    const FaktRecord* r = documents().record(indexOf(index));
    // 0 means either no such document or one without an invoice date.
    return r ? r->dateOld[FaktKind::rechnung] : 0;
}

// The leading :: reaches the free function; the plain name would find this member instead.
int64_t FakturServices::duplicateFaktur(int64_t index) { return ::duplicateFaktur(documents(), indexOf(index), false); }

void FakturServices::markFakturChanged(Dict& document) { ::markFakturChanged(documents(), document); }

void FakturServices::sortFakturList(int sortCode) { ::sortFakturList(documents(), sortCode); }

int FakturServices::currentSortCode() { return currentFakturSortCode(); }

bool FakturServices::isFakturUeberfaellig(int64_t index) { return ::isFakturUeberfaellig(documents(), indexOf(index)); }

Array FakturFormSource::formularFormatArray() { return documents().formularFormatArray(); }

std::optional<Dict> FakturFormSource::documentDictionary(int64_t index)
{
    // Tells an absent document from one with an empty dictionary, which
    // FakturServices::documentDictionary() does not.
    if (!documents().store().contains(indexOf(index))) return std::nullopt;
    return documents().dict(indexOf(index));
}

int FakturFormSource::documentKind(int64_t index)
{
    const FaktRecord* r = documents().record(indexOf(index));
    return r ? int(r->fStatus) : -1;
}
