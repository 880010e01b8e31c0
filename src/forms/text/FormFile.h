#pragma once
#include "core/values/RichText.h"

#include <QStringList>
#include <optional>

// A ".Form" file: RTF; a file that is plain text is read as text. Nil when it
// cannot be read (missing, too large, damaged RTF).
std::optional<RichText> readFormFile(const QString& path, QString* errorText = nullptr);
// File types the open panel for form files offers.
QStringList formFileTypes();
