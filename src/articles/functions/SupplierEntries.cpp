/*
 * Reads and writes the fields of an article's supplier entries by index. The getters go through
 * entryValue, which yields null for whatever is no entry, so they answer 0, an empty text or 0.0;
 * the setters go through paddedEntry, which creates what is missing. The setters write to the Dict
 * that paddedEntry returns by value and rely on it sharing its content with the entry in the
 * array.
 */
#include "articles/functions/SupplierEntries.h"

#include "core/access/RecordAccess.h"

namespace {
Key liefKey() { return KEY("ArtklLiefArray"); }

const Value* entryValue(const Dict& article, int64_t i)
{
    const Value* a = article.find(liefKey());
    // The upper bound keeps the cast to int below from wrapping to another index.
    if (!a || !a->isArray() || i < 0 || i > INT32_MAX) return nullptr;
    const Value* e = a->toArray().ptrAt(int(i));
    return e && e->isDict() ? e : nullptr;
}

// Entry i, made (with the empty entries before it) when missing.
Dict paddedEntry(Dict& article, int64_t i)
{
    Array a = dicArray(article, liefKey());
    while (a.size() <= i) a.append(Value(Dict()));
    Value* e = a.ptrAt(int(i));
    // An element of another type is replaced, which drops its old content.
    if (!e->isDict()) *e = Value(Dict());
    return e->toDict();
}
} // namespace

int64_t aktLiefPos(const Dict& article) { return dicLong(article, KEY("ArtklAktLiefPos")); }

int64_t liefCount(const Dict& article)
{
    const Value* a = article.find(liefKey());
    return a && a->isArray() ? a->toArray().size() : 0;
}

std::optional<Dict> liefEntry(const Dict& article, int64_t i)
{
    const Value* e = entryValue(article, i);
    if (!e) return std::nullopt;
    return e->toDict();
}

int64_t liefLong(const Dict& article, int64_t i, Key key)
{
    const Value* e = entryValue(article, i);
    return e ? dicLong(e->toDict(), key) : 0;
}

QString liefString(const Dict& article, int64_t i, Key key)
{
    const Value* e = entryValue(article, i);
    return e ? dicString(e->toDict(), key) : QString();
}

double liefDouble(const Dict& article, int64_t i, Key key)
{
    const Value* e = entryValue(article, i);
    return e ? dicDouble(e->toDict(), key) : 0.0;
}

void setLiefLong(Dict& article, int64_t i, Key key, int64_t value)
{
    // paddedEntry itself checks no bounds, so each setter must turn away a bad index first.
    if (i < 0 || i > INT32_MAX) return;
    Dict e = paddedEntry(article, i);
    dicSetLong(e, key, value);
}

void setLiefString(Dict& article, int64_t i, Key key, const QString& value)
{
    if (i < 0 || i > INT32_MAX) return;
    Dict e = paddedEntry(article, i);
    dicSetString(e, key, value);
}

void setLiefDouble(Dict& article, int64_t i, Key key, double value)
{
    if (i < 0 || i > INT32_MAX) return;
    Dict e = paddedEntry(article, i);
    dicSetDouble(e, key, value);
}

void setSaveEkBrutto(Dict& article, int64_t i, bool flag) { setLiefLong(article, i, KEY("ArtklSaveEkBrutto"), flag ? 1 : 0); }

QString liefBestellNr(const Dict& article, Link supplier, int64_t* index)
{
    if (supplier > 0) {
        const int64_t n = liefCount(article);
        for (int64_t i = 0; i < n; ++i)
            if (liefLong(article, i, KEY("LiefLink")) == supplier) {
                if (index) *index = i;
                return liefString(article, i, KEY("ArtklBestellNr"));
            }
    }
    const int64_t i = aktLiefPos(article);
    // The stored position is passed on unchecked: with no entry there the text is empty, yet index
    // still receives it.
    if (index) *index = i;
    return liefString(article, i, KEY("ArtklBestellNr"));
}
