#pragma once
#include "core/values/Key.h"

#include <QString>

// The folder a panel last used for one purpose, kept in the company settings
// under a key the caller names ("LastTextDirectory", "LastPDFDirectory", ...).
// Folders are plain paths ending in "/"; an empty key remembers nothing.
QString rememberedFolder(Key key);
void rememberFolder(Key key, const QString& folder);

// The path with exactly one final "/" (empty stays empty).
QString folderPathWithSlash(const QString& path);
