#pragma once
#include "core/values/Values.h"

#include <QString>
#include <optional>

// Form layouts ("FormularFormatArray"): per document kind 0 to 12 a form text
// and the background PDFs of page 1 and of the following pages.

// The layout of a Link: the first with that Link, else the first not deleted,
// else the first; nil for no layouts.
std::optional<Dict> formatDic4Link(const Array& formats, int64_t link);
std::optional<Dict> formatDic4Link(int64_t link);
// Only the layout with that Link (for writing into it: never into another one).
std::optional<Dict> formatDic4LinkExact(const Array& formats, int64_t link);

// The per-kind dictionary of a document: entry `kind` of its layout's
// "ArtArray"; nil when the layout has no entry for the kind.
std::optional<Dict> formatArtDic(const Array& formats, const Dict& document, int kind);
std::optional<Dict> formatArtDic(int64_t documentIndex);

// The absolute path of the background PDF of page 1 (or, with following, of
// pages 2 to n), or an empty text. A path a layout gives must lie in the data
// folder; one that names no file is reported in the message window and still given.
QString formatGrafikPath(const Dict* kindDict, bool following);
QString formatGrafikPath(int64_t documentIndex, bool following);

// The attributes of the first "#A4" of the run's form text, taken from the
// document's own form text at that place (in the colours of windows drawn dark
// with darkMode); nil without "#A4".
std::optional<Dict> articleTextAttributes(int64_t documentIndex, bool darkMode);
