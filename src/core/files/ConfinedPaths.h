#pragma once
#include <QString>

// Names that come from records, files or peers (an attachment's "File", a
// picture name) may only name something inside their folder.

// A plain name: not empty, no "/", no zero character, not "." or "..".
bool isPlainFileName(const QString& name);
// folder + name for a plain name (a "/" is put between where needed); otherwise an empty text.
QString pathInFolder(const QString& folder, const QString& name);
// A stored path from a record or a peer, taken inside the data folder: relative
// paths made of plain names, or absolute ones that lie inside the data folder.
// Anything else (a path elsewhere, ".." steps) gives an empty text.
QString confinedDataPath(const QString& stored);
