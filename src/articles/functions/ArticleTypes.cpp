/*
 * Answers questions about an article's kind from its stored type number and its bundle array,
 * reading a missing array as no members.
 */
#include "articles/functions/ArticleTypes.h"

#include "core/access/RecordAccess.h"

QString artklTypeName(int64_t type)
{
    // The type number is the index, so the order matters and a new type needs both a name here and
    // a higher articleTypeCount.
    static const char* const names[articleTypeCount] = {"",           "Trennfeld",   "Kalk 250", "Inkjet Kalk",
                                                         "Laser Kalk", "Dienstleistung", "Zeitartikel", "Ausweis",
                                                         "Teilsumme",  "Dummy",       "Dummy"};
    return type >= 0 && type < articleTypeCount ? QString::fromUtf8(names[type]) : QString();
}

bool artklTypeHasNoPrice(int64_t type) { return type == typeTrennfeld || type == typeTeilsumme; }

int64_t artklType(const Dict& article) { return dicLong(article, KEY("FormArtklType")); }

int64_t bundleMemberCount(const Dict& article)
{
    const Value* m = article.find(KEY("ArtklBundleArray"));
    return m && m->isArray() ? m->toArray().size() : 0;
}
