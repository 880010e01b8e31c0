/*
 * Reads and writes single values in an article's nested arrays of prices and info texts. Getters
 * go through rowValue and change nothing; price setters go through paddedRow, which creates what
 * is missing. Both rely on dictionaries and arrays sharing their data when copied: a row changed
 * through a local Dict is changed in the article. No VAT, currency or unit is applied here.
 */
#include "articles/functions/PriceRows.h"

#include "core/access/RecordAccess.h"

#include <climits>

namespace {
const Value* rowValue(const Dict& d, Key arrayKey, int64_t n)
{
    const Value* a = d.find(arrayKey);
    // The upper bound protects the narrowing to int below, where a larger n could turn into
    // another row's index.
    if (!a || !a->isArray() || n < 0 || n > INT32_MAX) return nullptr;
    const Value* r = a->toArray().ptrAt(int(n));
    // A row that is not a dictionary counts as missing, so readers get 0 for it.
    return r && r->isDict() ? r : nullptr;
}

int64_t rowLong(const Dict& d, Key arrayKey, int64_t n, Key key)
{
    const Value* r = rowValue(d, arrayKey, n);
    return r ? dicLong(r->toDict(), key) : 0;
}

// Row n of the array under the key, made with the empty rows before it.
Dict paddedRow(Dict& d, Key arrayKey, int64_t n)
{
    // For n = 3 on an array with one row, rows 1 to 3 are appended and row 3 is returned. The
    // array is made here if the key was missing.
    Array a = dicArray(d, arrayKey);
    while (a.size() <= n) a.append(Value(Dict()));
    Value* r = a.ptrAt(int(n));
    // Anything else stored at this place is replaced by an empty row, since a setter needs a
    // dictionary to write to.
    if (!r->isDict()) *r = Value(Dict());
    return r->toDict();
}

void setVkRow(Dict& article, int64_t n, Key key, int64_t value)
{
    if (n < 0 || n > INT32_MAX) return;
    // Without this check, clearing a price that was never there would still pad the array with
    // empty rows.
    if (value == 0 && !rowValue(article, KEY("VkArray"), n)) return;
    Dict row = paddedRow(article, KEY("VkArray"), n);
    dicSetLong(row, key, value);
}
} // namespace

int64_t artklVk(const Dict& article, int64_t n) { return rowLong(article, KEY("VkArray"), n, KEY("ArtklPreis")); }

void setArtklVk(Dict& article, int64_t n, int64_t price) { setVkRow(article, n, KEY("ArtklPreis"), price); }

int64_t artklVkAnzahl(const Dict& article, int64_t n) { return rowLong(article, KEY("VkArray"), n, KEY("ArtklAnzahl")); }

void setArtklVkAnzahl(Dict& article, int64_t n, int64_t threshold) { setVkRow(article, n, KEY("ArtklAnzahl"), threshold); }

int64_t artklVkCount(const Dict& article)
{
    const Value* a = article.find(KEY("VkArray"));
    return a && a->isArray() ? a->toArray().size() : 0;
}

int64_t artklEk(const Dict& article, int64_t i, int64_t j)
{
    const Value* e = rowValue(article, KEY("ArtklLiefArray"), i);
    return e ? rowLong(e->toDict(), KEY("ArtklEkArray"), j, KEY("ArtklEkPreis")) : 0;
}

void setArtklEk(Dict& article, int64_t i, int64_t j, int64_t price)
{
    // Both indexes are checked before anything is padded, so a bad row index does not leave new
    // supplier entries behind. Unlike the sale price setters, a price of 0 still creates the entry
    // and the row.
    if (i < 0 || i > INT32_MAX || j < 0 || j > INT32_MAX) return;
    Dict entry = paddedRow(article, KEY("ArtklLiefArray"), i);
    Dict row = paddedRow(entry, KEY("ArtklEkArray"), j);
    dicSetLong(row, KEY("ArtklEkPreis"), price);
}

namespace {
// The info text with the Link (0 or below: the first), or none.
const Value* infoText(const Dict& article, Link infoLink)
{
    const Value* a = article.find(KEY("ArtklTextArray"));
    if (!a || !a->isArray()) return nullptr;
    const Array texts = a->toArray();
    for (const Value& t : texts.items()) {
        if (!t.isDict()) continue;
        // Returns a pointer into the article's own array, so it must not be used after that array
        // has been changed.
        if (infoLink <= 0 || dicLong(t.toDict(), KEY("Link")) == infoLink) return &t;
    }
    return nullptr;
}
} // namespace

RichText artklInfoText(const Dict& article, Link infoLink)
{
    const Value* t = infoText(article, infoLink);
    if (!t) return RichText();
    const Value* text = t->toDict().find(KEY("ArtklTextText"));
    if (!text) return RichText();
    // Rich text is returned with its formatting; any other kind is read as plain text and wrapped.
    if (text->isRichText()) return text->toRichText();
    return RichText(text->toText());
}

void setArtklInfoText(Dict& article, Link infoLink, const RichText& text)
{
    const Value* t = infoText(article, infoLink);
    Dict info;
    if (t) {
        info = t->toDict();
    } else if (infoLink <= 0) {
        dicSetLong(info, KEY("Link"), 1);
        dicSetString(info, KEY("Name"), QStringLiteral("Infotext Name 1"));
        // Appended before the text is set: info shares its data with the new element, so the
        // change below still reaches the article.
        dicArray(article, KEY("ArtklTextArray")).append(Value(info));
    } else {
        return;
    }
    // Emptiness is judged by the characters alone, so formatting without text also removes the
    // key. An info text made just above stays, with its Link and name.
    if (text.text().isEmpty()) info.remove(KEY("ArtklTextText"));
    else info.set(KEY("ArtklTextText"), Value(text));
}
