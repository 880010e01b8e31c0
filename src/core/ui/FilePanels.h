#pragma once
#include "core/values/Key.h"

#include <QString>
#include <QStringList>

// Open, save and folder panels that start in the folder last used for the same
// purpose (remembered under `key`). A cancelled panel gives an empty result.
// Every panel notes the user's action in g.lastActivity_ms.

// Several files of the given types (extensions, empty allows all). File
// addresses are plain paths in this program, so `asAddresses` changes nothing.
QStringList openFilesPanel(Key key, const QString& title, const QStringList& types, bool asAddresses = false);

// The chosen path; starts in startFolder when given, else in the remembered folder.
QString saveFilePanel(Key key, const QString& title, const QString& proposedName, const QString& firstType,
                      const QString& secondType, const QString& startFolder = QString());

// One folder, ending in "/". An empty key remembers nothing.
QString folderPanel(Key key, const QString& title);

// Several folders, each ending in "/"; the first is remembered.
QStringList folderPanelURLs(Key key, const QString& title);
