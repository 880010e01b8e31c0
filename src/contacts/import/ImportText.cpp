/*
 * Takes an import file from raw bytes to lines, fields and numbers. The bytes are read whole under
 * a size limit, the character set is settled once for all of them, and ImportLines then walks the
 * bytes and decodes a line when its text is asked for. Splitting into fields works on decoded
 * text, and the number functions on single fields. ImportLines holds a reference to the bytes, so
 * the byte array must outlive the walk.
 */
#include "contacts/import/ImportText.h"

#include "core/units/DecimalText.h"

#include <QFile>
#include <array>
#include <unicode/ucnv.h>

namespace {
using ByteTable = std::array<char16_t, 256>;

// The characters of a single-byte character set, one per byte, from ICU; a
// byte the set has no character for reads as U+FFFD.
ByteTable tableOf(const char* icuName)
{
    ByteTable t{};
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(icuName, &err);
    for (int b = 0; b < 256; ++b) {
        // Bytes below 0x80 stand for themselves without asking ICU. The upper half starts as
        // U+FFFD, which remains when the converter cannot be opened or gives no character.
        t[size_t(b)] = b < 0x80 ? char16_t(b) : char16_t(0xFFFD);
        if (!c || b < 0x80) continue;
        ucnv_reset(c);
        UErrorCode e = U_ZERO_ERROR;
        // With the stop callback a byte without a character makes the conversion fail, so its
        // entry keeps U+FFFD.
        ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
        const char byte = char(b);
        UChar out[4];
        const int32_t n = ucnv_toUChars(c, out, 4, &byte, 1, &e);
        if (U_SUCCESS(e) && n == 1) t[size_t(b)] = out[0];
    }
    if (c) ucnv_close(c);
    return t;
}

const ByteTable& cp850()
{
    // Built at the first call and kept for the rest of the run, so ICU is asked once per character
    // set and not per line.
    static const ByteTable t = tableOf("ibm-850");
    return t;
}

const ByteTable& windows1252()
{
    static const ByteTable t = tableOf("windows-1252");
    return t;
}

// Bytes Windows-1252 gives no character.
bool windowsLacks(uchar b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

bool isBreak(char c) { return c == '\r' || c == '\n' || c == '\f'; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        // min is the smallest code point that needs a sequence of this length. It exposes overlong
        // forms: C0 80 yields 0, which is below 0x80.
        uint32_t cp = 0, min = 0;
        if ((b & 0xE0) == 0xC0) more = 1, cp = b & 0x1F, min = 0x80;
        else if ((b & 0xF0) == 0xE0) more = 2, cp = b & 0x0F, min = 0x800;
        else if ((b & 0xF8) == 0xF0) more = 3, cp = b & 0x07, min = 0x10000;
        else return false;
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: C3 BC gives 3 << 6 | 0x3C = 0xFC, the letter ü.
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}
} // namespace

QString importCharsetName(ImportCharset charset)
{
    switch (charset) {
    case ImportCharset::Utf8: return QStringLiteral("UTF-8");
    case ImportCharset::Windows1252: return QStringLiteral("Windows-1252");
    case ImportCharset::Cp850: return QStringLiteral("DOS (Codepage 850)");
    case ImportCharset::Detect: break;
    }
    return QStringLiteral("Automatisch");
}

ImportCharset detectImportCharset(const QByteArray& bytes, ImportCharset fallback)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return ImportCharset::Utf8;
    bool ascii = true;
    int dos = 0, windows = 0;
    for (char ch : bytes) {
        const auto b = uchar(ch);
        if (b < 0x80) continue;
        ascii = false;
        switch (b) {
        // ü ä ö Ä Ö Ü ß of code page 850
        case 0x81: case 0x84: case 0x94: case 0x8E: case 0x99: case 0x9A: case 0xE1: ++dos; break;
        // ä ö ü Ä Ö Ü ß é of Windows-1252
        case 0xE4: case 0xF6: case 0xFC: case 0xC4: case 0xD6: case 0xDC: case 0xDF: case 0xE9: ++windows; break;
        default: break;
        }
        // One such byte outweighs hundreds of Windows umlauts, since text in Windows-1252 would
        // not contain it. The byte 0x81 also counts as ü above and so adds 1001.
        if (windowsLacks(b)) dos += 1000;
    }
    // Pure ASCII reads the same in all three sets, so the choice does not alter the text. Detect
    // is replaced here and at the end, because callers need a concrete set.
    if (ascii) return fallback == ImportCharset::Detect ? ImportCharset::Utf8 : fallback;
    // This test must come before the counts are compared: Ä in UTF-8 is C3 84, and its second byte
    // has been counted for code page 850.
    if (validUtf8(bytes)) return ImportCharset::Utf8;
    if (dos > windows) return ImportCharset::Cp850;
    if (windows > dos) return ImportCharset::Windows1252;
    return fallback == ImportCharset::Detect ? ImportCharset::Windows1252 : fallback;
}

std::optional<QByteArray> readImportBytes(const QString& path, QString* errorText)
{
    QFile f(path);
    auto fail = [&](const QString& why) {
        if (errorText) *errorText = why;
        return std::nullopt;
    };
    if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Die Datei kann nicht geöffnet werden: %1").arg(f.errorString()));
    if (f.size() > maxImportFileSize)
        return fail(QStringLiteral("Die Datei ist zu groß (%1 MB, höchstens %2 MB)")
                        .arg(f.size() >> 20).arg(maxImportFileSize >> 20));
    // Asking for one byte more than the limit reveals a file that has grown since its size was
    // checked.
    QByteArray bytes = f.read(maxImportFileSize + 1);
    if (bytes.size() > maxImportFileSize) return fail(QStringLiteral("Die Datei ist zu groß"));
    // A failed read can also return an empty array, so the error state is what tells it from an
    // empty file, which is a valid result.
    if (f.error() != QFileDevice::NoError) return fail(QStringLiteral("Die Datei kann nicht gelesen werden: %1").arg(f.errorString()));
    return bytes;
}

QString decodeImportLine(const char* data, qsizetype size, ImportCharset charset)
{
    if (charset == ImportCharset::Utf8 || charset == ImportCharset::Detect) return QString::fromUtf8(data, size);
    const ByteTable& t = charset == ImportCharset::Cp850 ? cp850() : windows1252();
    // Both tables give exactly one UTF-16 unit per byte, so the string has its final size from the
    // start and the loop fills every place.
    QString out(size, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    // Without the cast to uchar a byte from 0x80 up could be negative as a char and index outside
    // the table.
    for (qsizetype i = 0; i < size; ++i) d[i] = t[uchar(data[i])];
    return out;
}

ImportLines::ImportLines(const QByteArray& bytes, ImportCharset charset) : bytes_(bytes), charset_(charset)
{
    // The end is moved back below, so size() may be smaller than the byte count; position() still
    // reaches it when the walk is over.
    end_ = bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF")) pos_ = 3;
    // The end mark of DOS files, and the breaks before it.
    while (end_ > pos_ && (bytes.at(end_ - 1) == '\x1A' || isBreak(bytes.at(end_ - 1)))) --end_;
    // Settled here from all the bytes, because decodeImportLine would read Detect as UTF-8.
    if (charset_ == ImportCharset::Detect) charset_ = detectImportCharset(bytes, ImportCharset::Windows1252);
}

bool ImportLines::next()
{
    const char* d = bytes_.constData();
    while (pos_ < end_) {
        number_ = nextNumber_;
        start_ = pos_;
        qsizetype i = pos_;
        while (i < end_ && !isBreak(d[i])) ++i;
        length_ = i - start_;
        if (i < end_) {
            if (d[i] == '\r' && i + 1 < end_ && d[i + 1] == '\n') ++i;  // CR LF is one break
            ++i;
            ++nextNumber_;
        }
        pos_ = i;
        if (length_ > 0) return true;
    }
    pos_ = end_;
    // With the length at 0, first() gives '\0' and text() an empty string after the end.
    length_ = 0;
    return false;
}

QStringList splitImportFields(const QString& line, const QString& separators)
{
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    // Each character of separators counts as a separator by itself; the string is not matched as a
    // whole.
    auto isSep = [&](QChar c) { return separators.contains(c); };
    while (true) {
        QString field;
        // A quote opens a quoted field only as the first character; further in it is ordinary
        // text. The line "a;""b""" x;c with separator ; gives the fields a;"b" and c.
        if (i < n && line[i] == u'"') {
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {  // a doubled quote is one quote
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Separators are taken as text here. Without a closing quote the field runs to the
                // end of the line.
                field += line[i++];
            }
            while (i < n && !isSep(line[i])) ++i;
        } else {
            const qsizetype from = i;
            while (i < n && !isSep(line[i])) ++i;
            field = line.mid(from, i - from);
        }
        fields.append(field);
        // The check comes after the append, so an empty line gives one empty field and "a;" gives
        // "a" and an empty one.
        if (i >= n) break;
        ++i;  // past the separator
    }
    return fields;
}

std::optional<int64_t> importHundredths(const QString& field)
{
    const QString t = field.trimmed();
    if (t.isEmpty()) return 0;
    // The whole text must be accepted as a decimal before it is converted, so a field with a
    // readable start and other text behind it is refused.
    if (!readEntireDecimal(t)) return std::nullopt;
    return decimalToHundredths(t);
}

std::optional<int64_t> importWhole(const QString& field)
{
    const QString t = field.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    // ok is also false for a value beyond 64 bits and for text with a decimal or thousands
    // separator, such as "1.234".
    const qlonglong v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return int64_t(v);
}
