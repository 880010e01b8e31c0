/*
 * Converts between bytes and QString strictly: malformed or unrepresentable input fails with an
 * empty optional and, if wanted, a German message, instead of being patched with substitute
 * characters. UTF-8 and UTF-16 are handled with Qt and by hand, the single-byte encodings through
 * ICU converters from openEncoding. One byte order mark is taken off before decoding; when
 * writing, UTF-16 gets one and UTF-8 only to protect a leading U+FEFF. decodeDetected picks the
 * encoding from the bytes, while decodeText and encodeText must be told it.
 */
#include "core/text/TextEncoding.h"

#include "core/text/Format.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <memory>

namespace {
// The converters count in 32 bits and the output is twice the input at most.
constexpr qsizetype maxConvertedSize = 0x3FFFFFF0;

// None of the marks holds a zero byte, so startsWith can take them as C strings.
const char bomUtf8[] = "\xEF\xBB\xBF";
const char bomLittle[] = "\xFF\xFE";
const char bomBig[] = "\xFE\xFF";

// Both names are null for an encoding that has no single-byte converter; openEncoding tests icu
// for that.
struct SingleByte {
    const char* icu;   // the converter's name
    const char* shown; // the name in messages
};

SingleByte singleByte(TextEncoding enc)
{
    switch (enc) {
    case EncodingLatin1: return {"ISO-8859-1", "ISO 8859-1 (Latin-1)"};
    case EncodingWindows1252: return {"windows-1252", "Windows-1252"};
    case EncodingMacRoman: return {"macintosh", "Mac Roman"};
    default: return {nullptr, nullptr};
    }
}

void setError(QString* errorText, const QString& text)
{
    if (errorText) *errorText = text;
}

bool tooLarge(qsizetype n, QString* errorText)
{
    // Has to run before a size is narrowed to int32_t or doubled for a buffer.
    if (n <= maxConvertedSize) return false;
    setError(errorText, QStringLiteral("Der Text ist zu groß"));
    return true;
}

// Lets unique_ptr close the converter on every return path.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// The strict converter of a single-byte encoding: it stops at the first
// unmappable or invalid sequence.
Converter openEncoding(TextEncoding enc, SingleByte* names, QString* errorText)
{
    *names = singleByte(enc);
    if (!names->icu) {
        setError(errorText, fmt(QStringLiteral("Unbekannter Zeichensatz %ld"), int(enc)));
        return nullptr;
    }
    UErrorCode err = U_ZERO_ERROR;
    Converter c(ucnv_open(names->icu, &err));
    if (U_FAILURE(err) || !c) {
        setError(errorText, fmt(QStringLiteral("Zeichensatz %@ nicht verfügbar"), names->shown));
        return nullptr;
    }
    // By default ICU puts substitute characters in place of what it cannot convert and reports
    // success; stopping turns such input into an error the callers see.
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    return c;
}

// UTF-8 after its mark: a further U+FEFF is text and stays.
std::optional<QString> decodeUtf8(QByteArrayView bytes, QString* errorText)
{
    if (tooLarge(bytes.size(), errorText)) return std::nullopt;
    // Stateless makes a sequence cut off at the end an error; ConvertInitialBom keeps a leading
    // U+FEFF, since the callers have already taken the mark off.
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString s = dec.decode(bytes);
    // Assigning to a QString does the conversion, so the error state is valid only after that.
    if (dec.hasError()) {
        setError(errorText, QStringLiteral("Der Text ist kein gültiges UTF-8"));
        return std::nullopt;
    }
    return s.isNull() ? QString(QLatin1String("")) : s;
}

// UTF-16 after its mark; offset is where the bytes began in the input, for the message.
std::optional<QString> decodeUtf16(QByteArrayView bytes, bool bigEndian, qsizetype offset, QString* errorText)
{
    if (tooLarge(bytes.size(), errorText)) return std::nullopt;
    if (bytes.size() % 2) {
        setError(errorText, QStringLiteral("Der Text ist kein gültiges UTF-16: er endet mitten in einem Zeichen"));
        return std::nullopt;
    }
    const qsizetype n = bytes.size() / 2;
    QString out(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
    // Joining the bytes by shifts makes the result independent of the machine's byte order and the
    // data's alignment: 41 00 in little-endian gives U+0041.
    for (qsizetype i = 0; i < n; ++i)
        d[i] = bigEndian ? char16_t(u[2 * i] << 8 | u[2 * i + 1]) : char16_t(u[2 * i] | u[2 * i + 1] << 8);
    for (qsizetype i = 0; i < n; ++i) {
        if (!QChar::isSurrogate(d[i])) continue;
        // A high surrogate with a low one behind it is passed over as a pair; a low one met here
        // has no partner.
        if (QChar::isHighSurrogate(d[i]) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
            ++i;
            continue;
        }
        // The position counts from 0 and includes the mark: a half pair in the first unit after a
        // mark is reported at byte 2.
        setError(errorText, fmt(QStringLiteral("Der Text ist kein gültiges UTF-16: halbes Zeichenpaar an Byte %ld"),
                                int64_t(offset + 2 * i)));
        return std::nullopt;
    }
    return out.isNull() ? QString(QLatin1String("")) : out;
}

// The index of the first unpaired surrogate, or -1.
qsizetype unpairedSurrogate(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!QChar::isSurrogate(c)) continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

std::optional<QByteArray> encodeUtf(const QString& text, TextEncoding enc, QString* errorText)
{
    const char* shown = enc == EncodingUtf8 ? "UTF-8" : "UTF-16";
    if (tooLarge(text.size(), errorText)) return std::nullopt;
    // Checked before any output is made, for both encodings; the message counts the position from
    // 1.
    if (qsizetype at = unpairedSurrogate(text); at >= 0) {
        setError(errorText, fmt(QStringLiteral("Der Text enthält an Stelle %ld ein halbes Zeichenpaar und kann nicht als %@ "
                                               "geschrieben werden"),
                                int64_t(at + 1), shown));
        return std::nullopt;
    }
    if (enc == EncodingUtf8) {
        // Reading drops one leading mark: a text that starts with U+FEFF gets one before it.
        if (!text.startsWith(QChar(0xFEFF))) return text.toUtf8();
        return QByteArray(bomUtf8, 3) + text.toUtf8();
    }
    // UTF-16 is written little-endian after its mark: "A" gives FF FE 41 00.
    QByteArray out(bomLittle, 2);
    out.reserve(2 + 2 * text.size());
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}
} // namespace

TextEncoding encodingOfTextFileCode(int code)
{
    switch (code) {
    case 0:
    case 1: return EncodingUtf8;
    case 2: return EncodingLatin1;
    case 3: return EncodingWindows1252;
    case 4: return EncodingMacRoman;
    // Unknown codes ask for detection, which is the work of decodeDetected; decodeText and
    // encodeText have no case for EncodingDetect and refuse it.
    default: return EncodingDetect;
    }
}

std::optional<QString> decodeText(const QByteArray& bytes, TextEncoding enc, QString* errorText)
{
    if (enc == EncodingUtf8)
        return decodeUtf8(bytes.startsWith(bomUtf8) ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes), errorText);
    if (enc == EncodingUtf16) {
        const bool big = bytes.startsWith(bomBig);
        // Without a mark the bytes are read as little-endian, the order encodeUtf writes.
        const qsizetype skip = big || bytes.startsWith(bomLittle) ? 2 : 0;
        return decodeUtf16(QByteArrayView(bytes).sliced(skip), big, skip, errorText);
    }
    SingleByte names;
    Converter c = openEncoding(enc, &names, errorText);
    if (!c) return std::nullopt;
    // Tested after opening the converter, so an unknown encoding fails even when there are no
    // bytes.
    if (bytes.isEmpty()) return QString(QLatin1String(""));
    if (tooLarge(bytes.size(), errorText)) return std::nullopt;
    // These are single-byte encodings: one byte gives at most two UTF-16 units.
    QString out(bytes.size() * 2, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                              bytes.constData(), int32_t(bytes.size()), &err);
    // A buffer filled without room for the closing zero is only a warning in ICU, which U_FAILURE
    // does not count.
    if (U_FAILURE(err)) {
        setError(errorText, fmt(QStringLiteral("Der Text ist nicht im Zeichensatz %@"), names.shown));
        return std::nullopt;
    }
    out.truncate(n);
    return out;
}

std::optional<QByteArray> encodeText(const QString& text, TextEncoding enc, QString* errorText)
{
    if (enc == EncodingUtf8 || enc == EncodingUtf16) return encodeUtf(text, enc, errorText);
    SingleByte names;
    Converter c = openEncoding(enc, &names, errorText);
    if (!c) return std::nullopt;
    if (text.isEmpty()) return QByteArray("");
    if (tooLarge(text.size(), errorText)) return std::nullopt;
    // At the size limit this is 2 * 0x3FFFFFF0 + 4 = 0x7FFFFFE4, which still fits the int32_t
    // capacity passed below.
    QByteArray out(text.size() * 2 + 4, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(c.get(), out.data(), int32_t(out.size()),
                                reinterpret_cast<const UChar*>(text.constData()), int32_t(text.size()), &err);
    if (U_FAILURE(err)) {
        setError(errorText, fmt(QStringLiteral("Der Text enthält Zeichen, die der Zeichensatz %@ nicht kennt"), names.shown));
        return std::nullopt;
    }
    out.truncate(n);
    return out;
}

std::optional<QString> decodeDetected(const QByteArray& bytes, QString* errorText)
{
    const QByteArrayView all(bytes);
    // A mark decides: if the bytes after it are malformed the call fails and no other encoding is
    // tried.
    if (bytes.startsWith(bomUtf8)) return decodeUtf8(all.sliced(3), errorText);
    if (bytes.startsWith(bomLittle)) return decodeUtf16(all.sliced(2), false, 2, errorText);
    if (bytes.startsWith(bomBig)) return decodeUtf16(all.sliced(2), true, 2, errorText);
    // No errorText here, since a failure only leads to the next try. The bytes 4D 8A 72 7A are no
    // UTF-8, as 8A cannot start a character, and are then read as Mac Roman "März".
    if (std::optional<QString> utf8 = decodeUtf8(all, nullptr)) return utf8;
    return decodeText(bytes, EncodingMacRoman, errorText);
}
