#include "core/settings/TextFiles.h"

#include "core/files/FileHandle.h"
#include "core/files/HfsCodes.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

namespace {
constexpr qint64 maxTextFileBytes = 0x3FFFFFF0;

IoResult fileError(const QString& path, const QString& why, int code = -1)
{
    return IoResult::failure(fmt(QStringLiteral("„%@“||%@"), displayPath(path), why), code);
}
} // namespace

IoValue<QString> readTextFile(const QString& path, TextEncoding encoding)
{
    IoValue<QString> out;
    FileHandle rec;
    out.result = fileOpen(rec, path, false);
    if (!out.result.ok()) return out;
    const int64_t size = fileBytesLeft(rec);
    if (size > maxTextFileBytes) {
        fileDiscard(rec);
        out.result = fileError(path, QStringLiteral("Die Datei ist zu groß"));
        return out;
    }
    QByteArray bytes;
    out.result = fileReadData(rec, size < 0 ? 0 : size, bytes);
    if (!out.result.ok()) return out;
    fileDiscard(rec);
    std::optional<QString> text;
    QString why;
    if (encoding == EncodingDetect) text = decodeDetected(bytes, &why);
    else text = decodeText(bytes, encoding, &why);
    if (!text) {
        out.result = fileError(path, why);
        return out;
    }
    // An empty file is an empty text, not a failure.
    out.value = text->isNull() ? QString(QLatin1String("")) : *text;
    return out;
}

IoResult writeTextFile(const QString& text, const QString& path, int code)
{
    TextEncoding enc = encodingOfTextFileCode(code);
    if (enc == EncodingDetect) {
        return IoResult::failure(QString(), -3).log(
            fmt(QStringLiteral("writeTextFile: unbekannter Zeichensatz %ld für %@"), code, path));
    }
    // Converted before the file is touched: a text the encoding cannot hold leaves the old file.
    QString why;
    std::optional<QByteArray> bytes = encodeText(text, enc, &why);
    if (!bytes) return fileError(path, why, -2);
    // The mark is written before the text rather than put in front of it: a
    // list's text file can be large, and prepending copies it all once more.
    const bool mark = code == 0 && !bytes->startsWith("\xEF\xBB\xBF");  // the text may bring its mark
    FileHandle rec;
    IoResult result = fileCreate(rec, path, false, creatorTextEdit, typeText);
    if (!result.ok()) return result;
    if (mark) result = fileWrite(rec, "\xEF\xBB\xBF", 3);
    if (result.ok()) result = fileWrite(rec, bytes->constData(), bytes->size());
    if (!result.ok()) {
        fileDiscard(rec);
        return result;
    }
    return fileClose(rec);  // on failure the old file stays
}
