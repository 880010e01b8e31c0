/*
 * Reads and changes the dictionaries that describe form formats, and decides whether formats may
 * be deleted. A format has a name and an array with one dictionary per document kind, holding the
 * form text and, where set, an own name and the graphics of two page types. Access to a kind goes
 * through one bounds-checked lookup, so a missing kind reads as empty or 0 and is passed over when
 * setting.
 */
#include "forms/formats/FormatRecords.h"

#include "core/access/RecordAccess.h"
#include "core/files/FilePaths.h"
#include "core/neighbours/DocumentServices.h"
#include "core/text/Format.h"

#include <QFileInfo>

namespace {
// Any page number other than 2 means the first page's graphic.
Key modeKey(int page) { return page == 2 ? KEY("FormatGrafik2Mode") : KEY("FormatGrafik1Mode"); }
Key pathKey(int page) { return page == 2 ? KEY("FormatGrafik2Path") : KEY("FormatGrafik1Path"); }
} // namespace

// Takes over only the form texts of `first`; names, graphics and modes are left behind. A kind
// missing there starts with an empty text, so the array always has the full number of entries.
Dict newFormatContent(const std::optional<Dict>& first)
{
    Dict format;
    dicSetString(format, KEY("Name"), QStringLiteral("Neu"));
    Array kinds;
    for (int k = 0; k < formatKindCount; ++k) {
        const std::optional<Dict> from = first ? formatKindDict(*first, k) : std::nullopt;
        const RichText text = from ? dicAttributedString(*from, KEY("Text")) : RichText();
        kinds.append(Value(Dict{{KEY("Text"), Value(text)}}));
    }
    format.set(KEY("ArtArray"), Value(kinds));
    return format;
}

std::optional<Dict> formatKindDict(const Dict& format, int kind)
{
    const Value* kinds = format.find(KEY("ArtArray"));
    // Covers formats with fewer kinds than asked for: with 11 entries, kind 12 gives nothing, as
    // does a negative kind.
    if (!kinds || !kinds->isArray() || kind < 0 || kind >= kinds->toArray().size()) return std::nullopt;
    const Value entry = kinds->toArray().at(kind);
    return entry.isDict() ? std::optional<Dict>(entry.toDict()) : std::nullopt;
}

QString formatShownName(const Dict& format, int kind, bool ownKindName)
{
    if (!ownKindName) return dicString(format, KEY("Name"));
    const std::optional<Dict> k = formatKindDict(format, kind);
    return k ? dicString(*k, KEY("Name")) : QString();
}

void setFormatShownName(Dict& format, int kind, bool ownKindName, const QString& name)
{
    std::optional<Dict> target = ownKindName ? formatKindDict(format, kind) : std::optional<Dict>(format);
    if (!target) return;
    // An empty name removes the key instead of storing an empty string.
    if (name.isEmpty()) target->remove(KEY("Name"));
    else dicSetString(*target, KEY("Name"), name);
}

int64_t formatGraphicMode(const Dict& format, int kind, int page)
{
    const std::optional<Dict> k = formatKindDict(format, kind);
    return k ? dicLong(*k, modeKey(page)) : 0;
}

void setFormatGraphicMode(Dict& format, int kind, int page, int64_t mode)
{
    if (std::optional<Dict> k = formatKindDict(format, kind)) dicSetLong(*k, modeKey(page), mode);
}

void setFormatGraphic(Dict& format, int kind, int page, const QString& path)
{
    std::optional<Dict> k = formatKindDict(format, kind);
    // An empty path changes nothing; it does not clear a graphic set earlier.
    if (!k || path.isEmpty()) return;
    dicSetString(*k, pathKey(page), relativeDataPath(path));
    // Choosing a graphic also sets its mode to 1, replacing whatever mode was there.
    dicSetLong(*k, modeKey(page), 1);
}

QString formatGraphicFileName(const Dict& format, int kind, int page)
{
    const std::optional<Dict> k = formatKindDict(format, kind);
    const QString stored = k ? dicString(*k, pathKey(page)) : QString();
    if (stored.isEmpty()) return QString();
    const QFileInfo file(dataPath(stored));
    // A stored path whose file is gone, or is a directory, shows as no graphic.
    return file.isFile() ? file.fileName() : QString();
}

// Answers the message for the user, or an empty string when nothing speaks against deleting. The
// first document found ends the search, so only one obstacle is named at a time.
QString formatDeleteRefusal(const Array& formats, const std::vector<Dict>& selected)
{
    int alive = 0;
    // Deleted formats stay in the array, so its size does not tell how many remain.
    for (const Value& v : formats.items())
        if (v.isDict() && !dicBool(v.toDict(), KEY("Deleted"))) ++alive;
    if (alive == 1) return QStringLiteral("Ein Format muß erhalten bleiben");
    DocumentServices& docs = documentServices();
    const int64_t count = docs.documentCount();
    for (const Dict& format : selected) {
        const int64_t link = dicLong(format, KEY("Link"));
        for (int64_t i = 0; i < count; ++i) {
            const Dict d = docs.documentDictionary(i);
            // Deleted documents do not hold a format back.
            if (dicBool(d, KEY("Deleted")) || dicLong(d, KEY("FormatLink")) != link) continue;
            // Drafts are named as such; others by number and year, as in 12/2024.
            const QString number = docs.isFaktEntwurf(i)
                                       ? QStringLiteral("Entwurf")
                                       : fmt(QStringLiteral("%ld/%ld"), docs.documentNumber(i), docs.documentYear(i));
            return fmt(QStringLiteral("Format \"%@\" kann nicht gelöscht werden, weil es von Fakturierung %@ an \"%@\" verwendet wird."),
                       dicString(format, KEY("Name")), number, dicString(d, KEY("Name")));
        }
    }
    return QString();
}
