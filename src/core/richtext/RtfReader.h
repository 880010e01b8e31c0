#pragma once
#include "core/values/RichText.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads the RTF the program stores and that programs on the Mac write: font
// and colour tables, sizes, bold, italic, underline, strike-through, super- and
// subscript, colours of text, background, underline and strike-through, tabs
// (decimal ones too), paragraph alignment, indents, spacing and line heights,
// links, table cells (set apart by tabs, a row a paragraph), "\uN" and "\'hh" in
// the declared code page, the Asian fonts' double-byte pages included. Other
// destinations, pictures among them, are skipped.
// Files are untrusted: nesting, numbers and sizes are bounded, and a file that
// breaks off is refused with errorText saying why, never half read.
std::optional<RichText> readRtf(const QByteArray& data, QString* errorText = nullptr);

// Whether the bytes start like an RTF file.
bool looksLikeRtf(const QByteArray& data);

// Limits a file must stay within.
constexpr qsizetype maxRtfBytes = 64 * 1024 * 1024;
constexpr int maxRtfDepth = 256;
