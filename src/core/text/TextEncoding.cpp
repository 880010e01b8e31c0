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

const char* icuName(TextEncoding enc)
{
    switch (enc) {
    case EncodingLatin1: return "ISO-8859-1";
    case EncodingWindows1252: return "windows-1252";
    case EncodingMacRoman: return "macintosh";
    default: return nullptr;
    }
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first unmappable or invalid sequence.
Converter openStrict(const char* name, QString* errorText)
{
    UErrorCode err = U_ZERO_ERROR;
    Converter c(ucnv_open(name, &err));
    if (U_FAILURE(err) || !c) {
        if (errorText) *errorText = fmt(QStringLiteral("Zeichensatz %@ nicht verfügbar"), QString::fromLatin1(name));
        return nullptr;
    }
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    return c;
}

// The strict converter of a single-byte encoding, with its name for messages.
Converter openEncoding(TextEncoding enc, const char** name, QString* errorText)
{
    *name = icuName(enc);
    if (!*name) {
        if (errorText) *errorText = fmt(QStringLiteral("Unbekannter Zeichensatz %ld"), int(enc));
        return nullptr;
    }
    return openStrict(*name, errorText);
}

std::optional<QString> decodeUtf(const QByteArray& bytes, QStringConverter::Encoding e, QString* errorText)
{
    QStringDecoder dec(e, QStringConverter::Flag::Stateless);
    QString s = dec.decode(bytes);
    if (dec.hasError()) {
        if (errorText) *errorText = QStringLiteral("Ungültige Zeichen im Text");
        return std::nullopt;
    }
    return s;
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
    default: return EncodingDetect;
    }
}

std::optional<QString> decodeText(const QByteArray& bytes, TextEncoding enc, QString* errorText)
{
    if (enc == EncodingUtf8) return decodeUtf(bytes, QStringConverter::Utf8, errorText);
    if (enc == EncodingUtf16) return decodeUtf(bytes, QStringConverter::Utf16, errorText);
    const char* name = nullptr;
    Converter c = openEncoding(enc, &name, errorText);
    if (!c) return std::nullopt;
    if (bytes.isEmpty()) return QString(QLatin1String(""));
    if (bytes.size() > maxConvertedSize) {
        if (errorText) *errorText = QStringLiteral("Der Text ist zu groß");
        return std::nullopt;
    }
    // These are single-byte encodings: one byte gives at most two UTF-16 units.
    QString out(bytes.size() * 2, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                              bytes.constData(), int32_t(bytes.size()), &err);
    if (U_FAILURE(err)) {
        if (errorText) *errorText = fmt(QStringLiteral("Der Text ist nicht im Zeichensatz %@"), QString::fromLatin1(name));
        return std::nullopt;
    }
    out.truncate(n);
    return out;
}

std::optional<QByteArray> encodeText(const QString& text, TextEncoding enc, QString* errorText)
{
    if (enc == EncodingUtf8 || enc == EncodingUtf16) {
        QStringEncoder e(enc == EncodingUtf8 ? QStringConverter::Utf8 : QStringConverter::Utf16,
                         QStringConverter::Flag::Stateless);
        QByteArray b = e.encode(text);
        if (e.hasError()) {
            if (errorText) *errorText = QStringLiteral("Ungültige Zeichen im Text");
            return std::nullopt;
        }
        return b;
    }
    const char* name = nullptr;
    Converter c = openEncoding(enc, &name, errorText);
    if (!c) return std::nullopt;
    if (text.isEmpty()) return QByteArray("");
    if (text.size() > maxConvertedSize) {
        if (errorText) *errorText = QStringLiteral("Der Text ist zu groß");
        return std::nullopt;
    }
    QByteArray out(text.size() * 2 + 4, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(c.get(), out.data(), int32_t(out.size()),
                                reinterpret_cast<const UChar*>(text.constData()), int32_t(text.size()), &err);
    if (U_FAILURE(err)) {
        if (errorText)
            *errorText = fmt(QStringLiteral("Der Text enthält Zeichen, die der Zeichensatz %@ nicht kennt"),
                             QString::fromLatin1(name));
        return std::nullopt;
    }
    out.truncate(n);
    return out;
}

std::optional<QString> decodeDetected(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return decodeUtf(bytes.mid(3), QStringConverter::Utf8, nullptr);
    if (bytes.startsWith("\xFF\xFE")) return decodeUtf(bytes.mid(2), QStringConverter::Utf16LE, nullptr);
    if (bytes.startsWith("\xFE\xFF")) return decodeUtf(bytes.mid(2), QStringConverter::Utf16BE, nullptr);
    return decodeUtf(bytes, QStringConverter::Utf8, nullptr);
}
