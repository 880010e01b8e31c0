#pragma once
#include "core/values/Values.h"

#include <QString>
#include <optional>
#include <vector>

// The form layouts ("FormularFormatArray"): per document kind 0 to 12 a form
// text ("Text"), an own name ("Name") and the background PDFs of page 1 and
// of pages 2 to n ("FormatGrafik1Mode"/"FormatGrafik1Path", 2 the same), as
// the layout list edits them. Link, times and deletion are the pick list's.

constexpr int formatKindCount = 13;

// The content of a new layout: named "Neu", with the form texts of every kind
// copied from `first` (the first layout the list shows; empty texts without one).
Dict newFormatContent(const std::optional<Dict>& first);

// The per-kind dictionary of a layout, or none when its "ArtArray" lacks the kind.
std::optional<Dict> formatKindDict(const Dict& format, int kind);

// The name the list shows: the kind's own name while "OwnKindName" is on, else the layout's.
QString formatShownName(const Dict& format, int kind, bool ownKindName);
// Stores the name where the list shows it; an empty name removes the key.
void setFormatShownName(Dict& format, int kind, bool ownKindName, const QString& name);

// Page 1 (page = 1) or pages 2 to n (page = 2) of the kind: mode 1 uses the
// kind's own graphic, anything else the common one.
int64_t formatGraphicMode(const Dict& format, int kind, int page);
void setFormatGraphicMode(Dict& format, int kind, int page, int64_t mode);
// The kind's own graphic chosen: stored relative to the data folder when it
// lies inside it, with its full path otherwise, and its mode set to 1.
void setFormatGraphic(Dict& format, int kind, int page, const QString& path);
// The file name of the kind's own graphic when the file exists, else empty.
QString formatGraphicFileName(const Dict& format, int kind, int page);

// Why the selected layouts cannot be deleted, or an empty text: the last
// layout not deleted stays, and a layout a document that is not deleted uses
// ("FormatLink") stays.
QString formatDeleteRefusal(const Array& formats, const std::vector<Dict>& selected);
