/*
 * Reads a form file into rich text, deciding by its content and not its file type whether it is
 * RTF or plain text.
 */
#include "forms/text/FormFile.h"

#include "core/richtext/RtfReader.h"
#include "core/settings/TextFiles.h"

#include <QFile>

std::optional<RichText> readFormFile(const QString& path, QString* errorText)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errorText) *errorText = f.errorString();
        return std::nullopt;
    }
    // The size is checked before readAll, so an oversized file is not loaded into memory.
    if (f.size() > maxRtfBytes) {
        if (errorText) *errorText = QStringLiteral("RTF-Datei ist zu groß");
        return std::nullopt;
    }
    const QByteArray data = f.readAll();
    if (looksLikeRtf(data)) return readRtf(data, errorText);
    // Plain text is read again by path, since readTextFile turns the bytes into a QString and
    // reports its own failure.
    const IoValue<QString> text = readTextFile(path);
    if (!text.result.ok() || text.value.isNull()) {
        if (errorText) *errorText = text.result.failureText();
        return std::nullopt;
    }
    return RichText(text.value);
}

QStringList formFileTypes()
{
    return {QStringLiteral("Form"), QStringLiteral("form"), QStringLiteral("FORM"), QStringLiteral("rtf"),
            QStringLiteral("RTF"), QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("text"),
            QStringLiteral("TEXT")};
}
