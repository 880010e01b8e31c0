#pragma once
#include "core/values/Values.h"

#include <QString>
#include <optional>

// A file inserted into an additional text: RTF as it reads, any other file as
// plain UTF-8 text. None when it cannot be read, is larger than 16 MB or its
// RTF is damaged.
std::optional<RichText> readZusatztextFile(const QString& path);

// `text` with characters [from, to) replaced by `inserted`, attributes kept.
RichText spliceRichText(const RichText& text, int from, int to, const RichText& inserted);
