#pragma once
#include "core/files/IoResult.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// Paths and folders. Symbolic links stand for the aliases of older data folders
// and are followed wherever a path is built.

// When the path (a final "/" aside) is a symbolic link, the path it leads to
// (with "/" appended when slash is set); otherwise, or when the link is broken,
// the path unchanged.
QString resolveAlias(const QString& path, bool slash);
// resolveAlias of the two texts joined without a separator, no slash.
QString joinPathResolve(const QString& first, const QString& second);
// base + name + "/", resolved; with create a missing folder is made with all
// intermediate folders. The path is returned all the same when that fails;
// failure then receives the message ("Folder %@ can't be created").
QString subFolderPath(const QString& base, const QString& name, bool create, IoResult* failure = nullptr);
// Makes the folder with intermediate folders: 0, or -1.
int makeFolders(const QString& path);
// Whether the path lies in a trash folder (the desktop's or a volume's).
bool isInTrash(const QString& path);
// The local path of a folder address with "/" appended; a null text inside a
// trash folder or for an address that is no local file.
QString folderPathOfURL(const QUrl& url);

// Stored paths: relative to the company's data folder (companyState().dataPath)
// where they lie inside it.
// An empty text stays empty, a path starting with "/" is taken as it is.
QString dataPath(const QString& stored);
// The path without the data-folder prefix when it lies inside it; otherwise unchanged.
QString relativeDataPath(const QString& path);

// Order of file-name lists: case-sensitive, by character codes.
bool fileNameLess(const QString& a, const QString& b);
void sortFileNames(QStringList& names);
