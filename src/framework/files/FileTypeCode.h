#pragma once
#include <QString>
#include <cstdint>

// The four-character type code of a file: its own stored code when it has
// one (not four blanks), else the code of its final extension ("PDF ",
// "TEXT", "RTF ", "FAX ", "JPEG", "PNGf", "TIFF", "GIFf", "HEIC", "SFAX"),
// ignoring case; 0 for a file that cannot be read or an unknown extension.
uint32_t fileTypeCode(const QString& path);
