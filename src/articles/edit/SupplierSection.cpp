/*
 * Edits an article's supplier entries inside the dictionary itself: the array dicArray hands out
 * is shared with the article, so an append or a removal needs no writing back.
 * prepareSupplierEntries and dropUnusedSupplierEntry frame an edit, the first adding a placeholder
 * and the second taking it away while it is untouched. In between, "ArtklAktLiefPos" selects the
 * entry that deleting and choosing a supplier act on, and adding or deleting an entry stores it
 * anew.
 */
#include "articles/edit/SupplierSection.h"

#include "articles/functions/PriceRows.h"
#include "articles/functions/SupplierEntries.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"

namespace {
// Built fresh on every call, so no two entries share a purchase row. It is also the pattern
// dropUnusedSupplierEntry compares with, so a key added here changes what counts as untouched.
Value emptyEntry() { return Value(Dict{{KEY("ArtklEkArray"), Value(Array{Value(Dict())})}}); }
} // namespace

bool prepareSupplierEntries(Dict& article)
{
    Array entries = dicArray(article, KEY("ArtklLiefArray"));
    if (entries.size() == 0) entries.append(emptyEntry());
    const int64_t current = aktLiefPos(article);
    // An article without entries but with a stored index of 2 gets its placeholder and still fails
    // here, as 2 is past the one entry.
    if (current < 0 || current >= entries.size()) {
        errBox(QStringLiteral("Lieferanten-Array < Idx"));
        return false;
    }
    return true;
}

void dropUnusedSupplierEntry(Dict& article, const Dict& original)
{
    // Looks at the key alone: an array the original already had stays, even one that was empty.
    if (original.contains(KEY("ArtklLiefArray"))) return;
    const Value* v = article.find(KEY("ArtklLiefArray"));
    if (!v || !v->isArray()) return;
    if (v->toArray().size() == 1 && v->toArray().at(0) == emptyEntry() && aktLiefPos(article) == 0)
        article.remove(KEY("ArtklLiefArray"));
}

int64_t newSupplierEntry(Dict& article)
{
    Array entries = dicArray(article, KEY("ArtklLiefArray"));
    entries.append(emptyEntry());
    const int64_t i = entries.size() - 1;
    dicSetLong(article, KEY("ArtklAktLiefPos"), i);
    return i;
}

bool deleteSupplierEntry(Dict& article)
{
    Array entries = dicArray(article, KEY("ArtklLiefArray"));
    if (entries.size() <= 1) {
        errBox(QStringLiteral("Ein Lieferant muß vorhanden bleiben"));
        return false;
    }
    const int64_t current = aktLiefPos(article);
    if (current < 0 || current >= entries.size()) return false;
    // With three entries, deleting index 1 leaves 1 current, now the former third; deleting index
    // 2 leaves two entries, so the index falls back to 0.
    entries.removeAt(int(current));
    // Stored, or the next opening would find the index past the entries.
    dicSetLong(article, KEY("ArtklAktLiefPos"), current < entries.size() ? current : 0);
    return true;
}

bool setCurrentSupplier(Dict& article, int64_t i)
{
    if (i < 0 || i >= liefCount(article)) return false;
    dicSetLong(article, KEY("ArtklAktLiefPos"), i);
    return true;
}

std::vector<QString> supplierEntryTitles(const Dict& article, Persons& pers)
{
    std::vector<QString> titles;
    // An entry without a person still gets a title, so a position in the list is the index
    // setCurrentSupplier expects.
    for (int64_t i = 0, n = liefCount(article); i < n; ++i) {
        const std::optional<Dict> person = pers4Link(pers, liefLong(article, i, KEY("LiefLink")));
        titles.push_back(person ? fmt(QStringLiteral("%@ / %@"), amountText(artklEk(article, i, 0), QString(), true),
                                      persAdrName1Disp(*person, 0))
                                : QStringLiteral("Kein Lieferant"));
    }
    return titles;
}

void setEntrySupplier(Dict& article, Persons& pers, int64_t personLink)
{
    const int64_t i = aktLiefPos(article);
    // A Link that finds no person is treated like 0, so "LiefLink" and "LiefName" are cleared
    // together and never name different suppliers.
    const std::optional<Dict> person = personLink > 0 ? pers4Link(pers, personLink) : std::nullopt;
    setLiefLong(article, i, KEY("LiefLink"), person ? personLink : 0);
    setLiefString(article, i, KEY("LiefName"), person ? persAdrName1Disp(*person, 0) : QString());
}

std::optional<QUrl> supplierArticleUrl(const QString& supplierUrl, const QString& orderNr)
{
    QString host = supplierUrl.trimmed();
    if (host.isEmpty() || orderNr.trimmed().isEmpty()) return std::nullopt;
    if (!host.contains(QStringLiteral("://"))) host.prepend(QStringLiteral("http://"));
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    const QUrl base(host);
    // A query or fragment is refused because the path appended below would end up inside it.
    if (!base.isValid() || (base.scheme() != QLatin1String("https") && base.scheme() != QLatin1String("http"))
        || base.host().isEmpty() || base.hasQuery() || base.hasFragment())
        return std::nullopt;
    // Joined in encoded form so that the escapes are not encoded a second time: order number
    // "A/1&2" becomes "A%2F1%262".
    return QUrl::fromEncoded(base.toEncoded() + "/artd/?" + QUrl::toPercentEncoding(orderNr.trimmed()));
}
