#pragma once
#include <QString>
#include <QStringList>

// Prepares the company's data folder at every company start: settings
// defaults, the settings block, folders, default files, write test and lock.
void iniDataFolderDepend();
// Copies the installation's default files that the data folder lacks.
void copyDefaultFiles(const QString& sourceFolder);
// The default files a new data folder receives, relative to the folder.
const QStringList& defaultFileNames();
// Reopens the windows that were open at the last quit.
void openWindows();
// Operating-system reminders: none apply on this platform.
int startupChecks();
