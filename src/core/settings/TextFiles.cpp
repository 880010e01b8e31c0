#include "core/text/DisplayPath.h"
#include "core/settings/TextFiles.h"

#include "core/files/FileHandle.h"
#include "core/files/FileMessages.h"
#include "core/files/HfsCodes.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"

#include <QFile>

namespace {
constexpr qint64 maxTextFileBytes = 0x3FFFFFF0;

void showFileError(const QString& path, const QString& why)
{
    errBox(fmt(QStringLiteral("\"%@\"||%@"), displayPath(path), why));
}
} // namespace

QString readTextFile(const QString& path, TextEncoding encoding)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        showFileError(path, f.errorString());
        return QString();
    }
    if (f.size() > maxTextFileBytes) {
        showFileError(path, QStringLiteral("Die Datei ist zu groß"));
        return QString();
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        showFileError(path, f.errorString());
        return QString();
    }
    std::optional<QString> text;
    QString why;
    if (encoding == EncodingDetect) text = decodeDetected(bytes, &why);
    else text = decodeText(bytes, encoding, &why);
    if (!text) {
        showFileError(path, why);
        return QString();
    }
    // An empty file is an empty text, not a failure.
    return text->isNull() ? QString(QLatin1String("")) : *text;
}

int writeTextFile(const QString& text, const QString& path, int code)
{
    TextEncoding enc = encodingOfTextFileCode(code);
    if (enc == EncodingDetect) {
        logError(fmt(QStringLiteral("writeTextFile: unbekannter Zeichensatz %ld für %@"), code, path));
        return -3;
    }
    // Converted before the file is touched: a text the encoding cannot hold leaves the old file.
    QString why;
    std::optional<QByteArray> bytes = encodeText(text, enc, &why);
    if (!bytes) {
        showFileError(path, why);
        return -2;
    }
    if (code == 0 && !bytes->startsWith("\xEF\xBB\xBF")) bytes->prepend("\xEF\xBB\xBF");  // the text may bring its mark
    FileHandle rec;
    if (int err = fileCreate(rec, path, false, creatorTextEdit, typeText)) return err;
    if (fileWrite(rec, bytes->constData(), bytes->size()) != 0) {
        fileDiscard(rec);
        showFileError(path, QStringLiteral("Schreibfehler"));
        return -1;
    }
    return fileClose(rec);  // a failure is shown there and the old file stays
}
