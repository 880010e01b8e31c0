#pragma once
#include <QByteArray>
#include <QString>

// Writes a whole file so that a failure never loses the previous one: the data
// go to a temporary file in the same folder, are flushed to disk and renamed
// over the old file. With keepOld the old file is first kept as "<name>.old".
// Returns false (and leaves the previous file untouched) on any failure;
// errorText then says why.
bool writeFileAtomically(const QString& path, const QByteArray& data, bool keepOld,
                         QString* errorText = nullptr);

// Test hook: makes the next writes fail after the temporary file was written.
void setAtomicWriteFailureForTest(bool fail);
