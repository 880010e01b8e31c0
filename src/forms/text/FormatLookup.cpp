/*
 * Finds the layout a document uses, then the entry for its kind, and from that entry the
 * background file and the text attributes for article lines. The overloads taking a document index
 * fetch the data from formDocumentSource() and pass it to the ones that work on given arrays and
 * dictionaries. A missing document, layout or entry comes back as nullopt; for backgrounds that
 * means the preferences apply.
 */
#include "forms/text/FormatLookup.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/files/ConfinedPaths.h"
#include "core/files/FileInfo.h"
#include "core/files/FilePaths.h"
#include "core/richtext/TextAttributes.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/ui/Colors.h"
#include "forms/neighbours/FormDocumentSource.h"

std::optional<Dict> formatDic4LinkExact(const Array& formats, int64_t link)
{
    for (const Value& v : formats)
        if (v.isDict() && dicLong(v.toDict(), KEY("Link")) == link) return v.toDict();
    return std::nullopt;
}

std::optional<Dict> formatDic4Link(const Array& formats, int64_t link)
{
    // An exact Link match wins even when that layout is marked deleted, so a document keeps the
    // layout it names.
    if (auto exact = formatDic4LinkExact(formats, link)) return exact;
    for (const Value& v : formats)
        if (v.isDict() && !dicBool(v.toDict(), KEY("Deleted"))) return v.toDict();
    for (const Value& v : formats)
        if (v.isDict()) return v.toDict();
    return std::nullopt;
}

std::optional<Dict> formatDic4Link(int64_t link) { return formatDic4Link(formDocumentSource().formularFormatArray(), link); }

std::optional<Dict> formatArtDic(const Array& formats, const Dict& document, int kind)
{
    const std::optional<Dict> layout = formatDic4Link(formats, dicLong(document, KEY("FormatLink")));
    if (!layout || kind < 0) return std::nullopt;
    const Value kinds = layout->value(KEY("ArtArray"));
    const Value entry = kinds.isArray() ? kinds.toArray().at(kind) : Value();
    if (!entry.isDict()) return std::nullopt;
    return entry.toDict();
}

std::optional<Dict> formatArtDic(int64_t documentIndex)
{
    FormDocumentSource& src = formDocumentSource();
    const std::optional<Dict> doc = src.documentDictionary(documentIndex);
    if (!doc) return std::nullopt;
    return formatArtDic(src.formularFormatArray(), *doc, src.documentKind(documentIndex));
}

QString formatGrafikPath(const Dict* kindDict, bool following)
{
    // Mode 1 takes the layout's own path, 0 the one in the preferences, and any other value gives
    // no background. Without a kind dictionary the mode is 0, so the dereference in the first
    // branch never meets a null pointer.
    const int64_t mode = kindDict ? dicLong(*kindDict, following ? KEY("FormatGrafik2Mode") : KEY("FormatGrafik1Mode")) : 0;
    QString path;
    if (mode == 1) {
        // Layouts travel between machines: their paths are kept to the data folder.
        const QString stored = dicString(*kindDict, following ? KEY("FormatGrafik2Path") : KEY("FormatGrafik1Path"));
        if (stored.isEmpty()) return QString();
        path = confinedDataPath(stored);
        if (path.isEmpty()) {
            errList(fmt(QStringLiteral("Grafik-Datei \"%@\" liegt nicht im Datenordner"), stored), QColor(Qt::red));
            return QString();
        }
    } else if (mode == 0) {
        if (!prefBool(following ? KEY("UseGrafik2") : KEY("UseGrafik1"), false)) return QString();
        const QString stored = prefString(following ? KEY("DefGrafik2Path") : KEY("DefGrafik1Path"));
        if (stored.isEmpty()) return QString();
        path = dataPath(stored);
    } else {
        return QString();
    }
    // A file of size 0 is reported as well as a missing one.
    if (fileSize(path) <= 0) errList(fmt(QStringLiteral("Grafik-Datei \"%@\" ist nicht vorhanden"), path));
    return path;
}

QString formatGrafikPath(int64_t documentIndex, bool following)
{
    const std::optional<Dict> kind = formatArtDic(documentIndex);
    return formatGrafikPath(kind ? &*kind : nullptr, following);
}

std::optional<Dict> articleTextAttributes(int64_t documentIndex, bool darkMode)
{
    // The place is searched in the run's text but read in the document's own text, so both must
    // have the same character positions up to "#A4".
    const qsizetype at = tavo.attriLayout.text().indexOf(QLatin1String("#A4"));
    if (at < 0) return std::nullopt;
    const std::optional<Dict> kind = formatArtDic(documentIndex);
    if (!kind) return std::nullopt;
    const RichText own = darkModeText(dicAttributedString(*kind, KEY("Text")), darkMode);
    return attributesAt(own, int(at));
}
