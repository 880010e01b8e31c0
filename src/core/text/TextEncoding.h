#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Text encodings by the numbers older settings and files store for them.
enum TextEncoding : int {
    EncodingDetect = 0,  // not an encoding: find it out
    EncodingUtf8 = 4,
    EncodingLatin1 = 5,
    EncodingUtf16 = 10,
    EncodingWindows1252 = 12,
    EncodingMacRoman = 30,
};

// The encoding of a text-file code: 0 UTF-8 with byte-order mark, 1 UTF-8,
// 2 ISO Latin-1, 3 Windows-1252, 4 Mac Roman; EncodingDetect for other codes.
TextEncoding encodingOfTextFileCode(int code);

// Strict conversions: a byte sequence that is not valid in the encoding (for
// UTF-16 also an odd last byte or an unpaired surrogate), or a character it
// cannot hold, gives no result; errorText then names the encoding and says why.
// UTF-8 and UTF-16 drop one leading byte-order mark, never a second one, and
// write one where the text starts with U+FEFF, so that character survives.
// UTF-16 is read in the order its mark gives, little-endian without one, and
// written little-endian after a mark.
std::optional<QString> decodeText(const QByteArray& bytes, TextEncoding enc, QString* errorText = nullptr);
std::optional<QByteArray> encodeText(const QString& text, TextEncoding enc, QString* errorText = nullptr);

// Text of unknown encoding, as imported files come: a byte-order mark (UTF-8,
// UTF-16 either order) decides, and what breaks that encoding is refused with
// errorText naming it; without a mark valid UTF-8, else Mac Roman, which has
// a character for every byte.
std::optional<QString> decodeDetected(const QByteArray& bytes, QString* errorText = nullptr);
