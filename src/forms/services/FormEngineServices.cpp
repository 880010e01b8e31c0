/*
 * Hands calls made through the FormServices interface on to the layout engine, the document source
 * and the format lookup.
 */
#include "forms/services/FormEngineServices.h"

#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/neighbours/FormDocumentSource.h"
#include "forms/text/FormatLookup.h"

#include <algorithm>

void FormEngineServices::setRecordContext(const Dict& person, int64_t addressEntry, int64_t deliveryEntry)
{
    // Clearing first keeps records of an earlier call from taking part in the next expansion.
    clearRecordContext();
    recordContext.pers = person;
    recordContext.rechAdrLink = addressEntry;
    recordContext.liefAdrLink = deliveryEntry;
}

RichText FormEngineServices::layoutLine(const RichText& text, int64_t start, int64_t length)
{
    // Both values are cut to the text: start 8 and length 5 of 10 characters become 8 and 2.
    const int64_t from = std::clamp<int64_t>(start, 0, text.length());
    const int64_t n = std::clamp<int64_t>(length, 0, text.length() - from);
    QString line;
    ::layoutLine(text, int(from), int(n), line, -1);
    return RichText(line);
}

Array FormEngineServices::formularFormatArray() { return formDocumentSource().formularFormatArray(); }

std::optional<Dict> FormEngineServices::formatDic4Link(int64_t link) { return ::formatDic4Link(link); }
