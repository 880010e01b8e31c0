#pragma once
#include "core/container/BlockDescriptor.h"
#include "core/container/ContainerFormat.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Where the stored digest of a written data file's dictionary lies in its
// bytes (the last encrypted table, whose data runs to the file's end), or -1.
inline int64_t dictionaryDigestAt(const QByteArray& file)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    for (int64_t at = 64; at + containerformat::descriptorBytes < file.size(); ++at) {
        if (bytes[at + offsetof(BlockDescriptor, cipherType)] != 2) continue;  // cheap before decoding
        const BlockDescriptor d = BlockDescriptor::fromBytes(bytes + at);
        if (d.cipherType == 2 && d.recordSize == 1
            && int64_t(d.cipherLength) == file.size() - at - containerformat::descriptorBytes)
            return at + int64_t(offsetof(BlockDescriptor, md5));
    }
    return -1;
}
