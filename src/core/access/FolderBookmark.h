#pragma once
#include "core/values/Key.h"

#include <QString>

// Folders are remembered by their plain path (symbolic links stand in for aliases).
void prefSetBookmark(Key key, const QString& path);
// The folder remembered under the key, ending in "/": the stored folder when it
// still exists outside the trash, else the path given (which is then
// remembered); an empty text when there is neither.
QString folderFromBookmark(Key key, const QString& path, const QString& folderTitle);
