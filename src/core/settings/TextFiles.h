#pragma once
#include "core/files/IoResult.h"
#include "core/text/TextEncoding.h"

#include <QString>

// The text of a file: in the encoding given, or (EncodingDetect) by its
// byte-order mark or as UTF-8, else as Mac Roman. On failure (also a file its
// byte-order mark does not fit) the value is a null text and the result says
// why; the caller shows it.
IoValue<QString> readTextFile(const QString& path, TextEncoding encoding = EncodingDetect);

// Writes the text in the encoding of the code (0 UTF-8 with byte-order mark,
// 1 UTF-8, 2 ISO Latin-1, 3 Windows-1252, 4 Mac Roman). The old file stays as
// it was unless the whole new one was written. Fails with -1 when the file
// cannot be written, -2 for a text the encoding cannot hold, -3 for an unknown
// code (nothing written, only a protocol line); the caller shows the result.
IoResult writeTextFile(const QString& text, const QString& path, int code);
