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
// The recurring bookings due this month whose last posting lies before this
// month's occurrence (their day of the month, at most the month's last day).
int64_t dueRecurringBookings(const QDate& today);
// Operating-system reminders: none apply on this platform.
int startupChecks();
