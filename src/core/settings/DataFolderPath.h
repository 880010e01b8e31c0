#pragma once
#include <QString>

// The folder path of a stored company folder with a final "/", or an empty
// text when it is not an existing folder or lies in the trash.
QString folderPathOfStoredFolder(const QString& path);
// The default data folder: companyState().folderName in the user's documents
// folder, links resolved, with a final "/"; created when missing.
QString defaultDataFolder();
