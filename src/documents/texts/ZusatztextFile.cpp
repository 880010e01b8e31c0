/*
 * Loads a file as rich text and splices rich text into another one, run by run so that attributes
 * survive.
 */
#include "documents/texts/ZusatztextFile.h"

#include "core/richtext/RtfReader.h"
#include "core/richtext/TextAttributes.h"

#include <QFile>

#include <algorithm>

namespace {
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

void appendRuns(RichText& out, const RichText& part)
{
    int pos = 0;
    for (const RichTextRun& run : part.runs()) {
        out.append(part.text().mid(pos, run.length), run.attributes);
        pos += run.length;
    }
}
} // namespace

std::optional<RichText> readZusatztextFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxFileSize) return std::nullopt;
    // Asks for one byte more than allowed, so a file that grew after the size check is still
    // noticed.
    const QByteArray data = f.read(maxFileSize + 1);
    if (data.size() > maxFileSize) return std::nullopt;
    if (data.trimmed().startsWith("{\\rtf")) return readRtf(data);
    QString plain = QString::fromUtf8(data);
    // The pairs go first; replacing single "\r" before them would turn one line end into two.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return RichText(plain);
}

RichText spliceRichText(const RichText& text, int from, int to, const RichText& inserted)
{
    // Positions outside the text are pulled to its ends, and to is never below from: from 8 and to
    // 3 in a text of 10 inserts at 8 and removes nothing.
    from = std::clamp(from, 0, text.length());
    to = std::clamp(to, from, text.length());
    RichText out;
    appendRuns(out, richTextMid(text, 0, from));
    appendRuns(out, inserted);
    appendRuns(out, richTextMid(text, to, text.length() - to));
    return out;
}
