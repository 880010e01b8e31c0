#pragma once
#include <QByteArray>
#include <QString>

// The temporary files of the atomic writer: "." + name + ".tmp-" + six
// letters or digits, in the folder of the file they will replace. A kill in the
// middle of a write leaves one behind, as large as the file.

// The name of a temporary file for the file name given, with its six characters.
QByteArray tempFileName(const QByteArray& fileName, const QByteArray& suffix);
// Six random letters and digits.
QByteArray tempFileSuffix();
// Whether a file name is one of our temporary files (also the ".Buchungen.XXXXXX"
// of earlier versions, for the data and settings files).
bool isOwnTempFileName(const QString& fileName);

// Deletes the stale temporary files of our own name pattern in a folder (not
// in its sub-folders); only regular files, never what a link leads to. Call it
// only while holding the folder's lock, so that no write of ours is running.
// Answers how many were deleted.
int removeStaleTempFiles(const QString& folder);
