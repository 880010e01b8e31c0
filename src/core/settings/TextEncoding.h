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

// Strict conversions: a byte sequence that is not valid in the encoding, or a
// character it cannot hold, gives no result; errorText then says where.
std::optional<QString> decodeText(const QByteArray& bytes, TextEncoding enc, QString* errorText = nullptr);
std::optional<QByteArray> encodeText(const QString& text, TextEncoding enc, QString* errorText = nullptr);

// A byte-order mark (UTF-8 or UTF-16) or valid UTF-8: the text; else nothing.
std::optional<QString> decodeDetected(const QByteArray& bytes);
