#include "framework/files/FileTypeCode.h"

#include "core/files/HfsCodes.h"

#include <QFileInfo>

namespace {
struct TypeRow {
    uint32_t code;
    const char* extensions[2];
};
const TypeRow typeRows[] = {
    {fourCharCode("PDF "), {"pdf", nullptr}},   {fourCharCode("TEXT"), {"text", "txt"}},
    {fourCharCode("RTF "), {"rtf", nullptr}},   {fourCharCode("FAX "), {"f0", "f1"}},
    {fourCharCode("JPEG"), {"jpeg", "jpg"}},    {fourCharCode("PNGf"), {"png", nullptr}},
    {fourCharCode("TIFF"), {"tiff", "tif"}},    {fourCharCode("GIFf"), {"gif", nullptr}},
    {fourCharCode("HEIC"), {"heic", nullptr}},  {fourCharCode("SFAX"), {"stf", nullptr}},
};
} // namespace

uint32_t fileTypeCode(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isReadable()) return 0;
    uint32_t creator = 0, type = 0;
    hfsCodes(path, creator, type);
    if (type != 0 && type != fourCharCode("    ")) return type;
    // Only the final extension of the file's own name counts, so that a
    // folder named "x.pdf" or a name like "report.pdf.txt" is not mistaken.
    const QString ext = info.suffix().toLower();
    if (ext.isEmpty()) return 0;
    for (const TypeRow& row : typeRows)
        for (const char* e : row.extensions)
            if (e && ext == QLatin1String(e)) return row.code;
    return 0;
}
