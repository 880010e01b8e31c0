#pragma once
#include <QString>
#include <QDate>
#include <QStringList>
#include <cstdint>

// Prepares the company's data folder at every company start: settings
// defaults, the settings block, folders, default files, write test and lock.
void iniDataFolderDepend();
// Copies the installation's default files that the data folder lacks.
void copyDefaultFiles(const QString& sourceFolder);
// The default files a new data folder receives, relative to the folder.
const QStringList& defaultFileNames();
// Reopens the windows that were open at the last quit and tells of the
// recurring bookings that are due.
void openWindows();
// The recurring bookings that wait for a posting (BookkeepingServices::waitingRegelCount).
int64_t dueRecurringBookings(const QDate& today);
// Tells of them in the message window, when there are any: at the company
// start and at each change of day while the program runs.
void reportDueRecurringBookings();
// Operating-system reminders: none apply on this platform.
int startupChecks();
