/*
 * Turns the down payments of a document into text and back, with amounts in hundredths. The caller
 * takes the list from anzahlungArray, writes typed amounts through setAnzahlungBetrag and ends
 * with finishAnzahlungen, which tidies up and marks the document changed.
 */
#include "documents/texts/Anzahlungen.h"

#include "core/access/RecordAccess.h"
#include "core/units/AmountText.h"
#include "core/units/DecimalText.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"

QString anzahlungBetragText(const Dict& entry)
{
    if (!entry.contains(KEY("Betrag"))) return QString();
    return amountText(dicMoney(entry, KEY("Betrag")), QString(), false);
}

std::optional<int64_t> readAnzahlungBetrag(const QString& text)
{
    // Blank text has to be caught before the number check, because it means 0 and
    // setAnzahlungBetrag turns 0 into a removed key.
    if (text.trimmed().isEmpty()) return 0;
    if (!readEntireDecimal(text, u"€")) return std::nullopt;
    return decimalToHundredths(text);
}

bool setAnzahlungBetrag(Dict& entry, const QString& text)
{
    const std::optional<int64_t> v = readAnzahlungBetrag(text);
    if (!v) return false;
    if (*v == 0) entry.remove(KEY("Betrag"));
    else dicSetMoney(entry, KEY("Betrag"), *v);
    return true;
}

Array anzahlungArray(Documents& docs, int index)
{
    if (!docs.store().contains(index)) return Array();
    Dict d = docs.dict(index);
    return dicArray(d, KEY("AnzahlungArray"));
}

bool finishAnzahlungen(Documents& docs, int index, bool hadArray, bool listChanged)
{
    if (!docs.store().contains(index)) return false;
    Dict d = docs.dict(index);
    const Value* v = d.find(KEY("AnzahlungArray"));
    // An array that existed before stays even when empty; only one created by anzahlungArray for
    // this opening is taken out.
    if (!hadArray && !listChanged && v && v->isArray() && v->toArray().size() == 0) d.remove(KEY("AnzahlungArray"));
    if (listChanged) markFakturChanged(docs, index);
    return listChanged;
}
