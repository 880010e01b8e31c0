#pragma once
#include "core/files/IoResult.h"

#include <QString>
#include <cstdint>

// What fileInfo reports of a file or folder. Times are local seconds since
// 1970 (each with the offset of its own date).
struct FileInfoRecord {
    uint8_t folder = 0;
    int64_t size = 0;
    int64_t creationTime = 0;      // the modification time where the file system keeps no birth time
    int64_t modificationTime = 0;
    uint32_t hfsType = 0;
    uint32_t hfsCreator = 0;
};

// The size in bytes, or -3 when the attributes cannot be read; then, when
// report is given, it receives the failure with its message.
int64_t fileSize(const QString& path, IoResult* report = nullptr);
// 0, or -3 when the attributes cannot be read.
int fileInfo(const QString& path, FileInfoRecord& info);
// An empty text when nothing is there; the whole path while the Debug switch is on, else the name.
QString fileNameIfExists(const QString& path);
