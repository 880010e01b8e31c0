#include "core/container/BlockIO.h"

#include "core/state/Globals.h"
#include "core/container/BlockDescriptor.h"
#include "core/container/ContainerFormat.h"
#include "core/container/ParallelDecrypt.h"
#include "core/container/WordCoder.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/crypto/Md5.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"

#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <thread>

using namespace containerformat;

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

// The block layer's allocation: a request below one byte is a caller's error.
Buffer checkedMalloc(int64_t n)
{
    if (n < 1) {
        errBox(QStringLiteral("0 Byte Malloc"));
        return nullptr;
    }
    void* p = std::malloc(size_t(n));
    if (!p) logError(QStringLiteral("Malloc Error"));
    return Buffer(static_cast<uint8_t*>(p));
}

bool appendBytes(QByteArray& file, const void* p, int64_t n)
{
    try {
        file.append(static_cast<const char*>(p), qsizetype(n));
        return true;
    } catch (const std::bad_alloc&) {
        logError(QStringLiteral("Malloc Error"));
        return false;
    }
}

bool isHead(uint32_t w) { return w == blockHead || w == oldBlockHead || w == rawBlockHead; }

int storeRaw(QByteArray& file, int64_t size, const uint8_t* bytes)
{
    errBox(QStringLiteral("|Datei wird unkomprimiert||gespeichert"));
    // A raw block is recognised by its first word not being a head; data that
    // happen to start with one get a head of their own, so they read back.
    if (size >= 4 && isHead(qFromLittleEndian<uint32_t>(bytes))) {
        uint8_t h[4];
        qToLittleEndian<uint32_t>(rawBlockHead, h);
        if (!appendBytes(file, h, 4)) return 1;
    }
    return appendBytes(file, bytes, size) ? 0 : 1;
}

// Copies count records from one stride to another; a longer record is cut, a
// shorter one filled with zeros.
void copyRestrided(uint8_t* dest, int64_t destStride, const uint8_t* src, int64_t srcStride, int64_t count)
{
    if (destStride == srcStride) {
        std::memcpy(dest, src, size_t(count * srcStride));
        return;
    }
    int64_t n = destStride < srcStride ? destStride : srcStride;
    for (int64_t i = 0; i < count; ++i) {
        std::memcpy(dest + i * destStride, src + i * srcStride, size_t(n));
        if (destStride > n) std::memset(dest + i * destStride + n, 0, size_t(destStride - n));
    }
}

QByteArray blockIv()
{
    uint64_t first = uint64_t(usClock());
    uint64_t second = uint64_t(usClock());
    uint8_t iv[8];
    qToLittleEndian<uint64_t>(first + (second << 32), iv);
    return QByteArray(reinterpret_cast<const char*>(iv), 8);
}

} // namespace

void showDamagedFile(const QString& path)
{
    errBox(fmt(loc(QStringLiteral("\"%@\"||is a wrong or damaged file!")), displayPath(path)));
}

void showChecksumError(const QString& path)
{
    errBox(fmt(loc(QStringLiteral("\"%@\"||Checksum error")), displayPath(path)));
}

int compress(const RecordListHeader* table, QByteArray& file, int64_t size, const uint8_t* bytes)
{
    if (size <= 0) return 0;
    if (table && table->encrypt) return appendBytes(file, bytes, size) ? 0 : 1;
    if (size % 4 != 0) {
        if (g.master) errBox(fmt(QStringLiteral("compress: Nicht Mod 4|size = %ld"), size));
        return storeRaw(file, size, bytes);
    }
    if (size > std::numeric_limits<int32_t>::max() / 2) return storeRaw(file, size, bytes);
    uint32_t sum = wordSum(bytes, size);
    Buffer buf = checkedMalloc(2 * size);
    if (!buf) return 1;
    int64_t encoded = encodeWords(bytes, size / 2, buf.get() + blockHeadBytes, 2 * size - blockHeadBytes);
    if (encoded < 0) return storeRaw(file, size, bytes);
    qToLittleEndian<uint32_t>(blockHead, buf.get());
    qToLittleEndian<int32_t>(int32_t(encoded), buf.get() + 4);
    qToLittleEndian<uint32_t>(sum, buf.get() + 8);
    return appendBytes(file, buf.get(), blockHeadBytes + encoded) ? 0 : 1;
}

bool blockCanHold(const DataFileCursor& f, int64_t size)
{
    if (size <= 0) return true;
    uint32_t w;
    if (size < 4 || !f.peekWord(0, &w)) return size <= f.remaining();
    if (w == rawBlockHead) return size <= f.remaining() - 4;
    if (w != blockHead && w != oldBlockHead) return size <= f.remaining();
    uint32_t len;
    if (!f.peekWord(4, &len)) return false;
    int64_t l = int32_t(len);
    int64_t headBytes = w == blockHead ? blockHeadBytes : 8;
    if (l < 0 || l > f.remaining() - headBytes) return false;
    // Each escape pair yields at most 65535 words, any other stored word one.
    int64_t stored = l / 2;
    int64_t maxWords = (stored / 2) * int64_t(maxZeroRun) + stored % 2;
    return size <= 2 * maxWords;
}

int Expand(DataFileCursor& f, int64_t size, uint8_t* dest)
{
    if (size <= 0) return 0;
    if (!blockCanHold(f, size)) {
        showDamagedFile(f.path());
        return 1;
    }
    uint32_t w = 0;
    if (size < 4 || !f.peekWord(0, &w) || !isHead(w)) return f.read(dest, size) ? 0 : 1;
    if (w == rawBlockHead) return f.skip(4) && f.read(dest, size) ? 0 : 1;

    if (g.master && size % 4 != 0) errBox(fmt(QStringLiteral("Expand: Nicht Mod 4|unk_size = %ld"), size));
    uint32_t len = 0, sum = 0;
    f.peekWord(4, &len);
    const bool current = w == blockHead;
    if (current) f.peekWord(8, &sum);
    f.skip(current ? blockHeadBytes : 8);
    int64_t l = int32_t(len);
    const uint8_t* enc = f.here();
    f.skip(l);
    int64_t words = decodeWords(enc, l, dest, size / 2);
    bool good = words >= 0 && 2 * words == size && (!current || wordSum(dest, size) == sum);
    if (!good) {
        showChecksumError(f.path());
        return 1;
    }
    return 0;
}

int save_block(QByteArray& file, RecordListHeader* t, int64_t count)
{
    if (t->struct_size % 4 != 0 && !t->encrypt) errBox(QStringLiteral("save_block: w->struct_size&3 != 0"));
    if (count < 0 || count > t->size || t->struct_size < 1 || t->struct_size > std::numeric_limits<int32_t>::max()
        || count > std::numeric_limits<int32_t>::max() || (count > 0 && !t->bytes())) {
        logError(fmt(QStringLiteral("save_block: count %ld of %ld records of %ld bytes"), count, t->size,
                     t->struct_size));
        return -1;
    }
    BlockDescriptor d;
    d.count = int32_t(count);
    d.recordSize = int32_t(t->struct_size);
    d.sortCode = t->sortCode;
    d.ascending = t->sortDirection ? 1 : 0;
    d.cipherType = uint8_t(2 * t->encrypt);
    const int64_t plainSize = count * t->struct_size;
    uint8_t descBytes[descriptorBytes];

    if (t->encrypt) {
        QByteArray plain = QByteArray::fromRawData(reinterpret_cast<const char*>(t->bytes()), qsizetype(plainSize));
        QByteArray iv = blockIv();
        std::memcpy(d.iv, iv.constData(), 8);
        // CBC encryption cannot be spread, but the digest can run beside it.
        Md5Digest md5;
        const uint8_t* bytes = t->bytes();
        std::thread digest;
        if (plainSize >= (int64_t(1) << 20))
            digest = std::thread([&md5, bytes, plainSize] { md5 = md5OfBytes(bytes, size_t(plainSize)); });
        else
            md5 = md5OfBytes(bytes, size_t(plainSize));
        std::optional<QByteArray> cipher = cryptAll(plain, true, installationKeys().dataKey, iv, CRYPT_DES);
        if (digest.joinable()) digest.join();
        std::memcpy(d.md5, md5.data(), 16);
        if (!cipher) return -1;
        d.cipherLength = uint32_t(cipher->size());
        d.toBytes(descBytes);
        if (!appendBytes(file, descBytes, descriptorBytes) || !appendBytes(file, cipher->constData(), cipher->size()))
            return -1;
        return 0;
    }
    d.toBytes(descBytes);
    if (compress(t, file, descriptorBytes, descBytes) != 0) return -1;
    if (count > 0 && compress(t, file, plainSize, t->bytes()) != 0) return -1;
    return 0;
}

int readBlock(DataFileCursor& f, RecordListHeader* t, const LegacyTableEntry& legacy, int64_t fileVersion)
{
    if (!t) return 0;
    BlockDescriptor d;
    if (fileVersion < firstDescriptorVersion || legacy.recordSize != 0) {
        d.count = legacy.count;
        d.recordSize = legacy.recordSize;
        d.sortCode = legacy.sortCode;
        d.ascending = t->sortDirection;
    } else {
        if (f.remaining() < 8) {
            // Only older files may simply have fewer tables; in any other the
            // missing tables were cut off and would load as empty.
            if (!f.endBeforeTableAllowed()) {
                showDamagedFile(f.path());
                return -1;
            }
            t->size = 0;
            t->sortCode = 0;
            return 0;
        }
        uint8_t descBytes[descriptorBytes];
        if (Expand(f, descriptorBytes, descBytes) != 0) return -1;
        d = BlockDescriptor::fromBytes(descBytes);
    }

    const int64_t count = d.count;
    const int64_t recSize = d.recordSize;
    if (count < 0 || (count > 0 && recSize < 1)) {
        showDamagedFile(f.path());
        return -1;
    }
    const int64_t plainSize = count * recSize;
    const bool keep = t->dataHolder != nullptr;
    if (count > 0 && keep && (t->struct_size < 1 || count > maxTableBytes / t->struct_size)) {
        showDamagedFile(f.path());
        return -1;
    }

    t->size = 0;
    if (d.cipherType != 0) {
        if (int64_t(d.cipherLength) > f.remaining() || plainSize > int64_t(d.cipherLength)) {
            showDamagedFile(f.path());
            return -1;
        }
        if (count > 0) {
            // The padding adds one cipher block at most.
            if (int64_t(d.cipherLength) > plainSize + 16) {
                showChecksumError(f.path());
                return -1;
            }
            const bool direct = keep && recSize == t->struct_size;
            if (keep && growRecordArray(t, count, !direct) != 0) {
                logError(QStringLiteral("Malloc Error"));
                return -1;
            }
            Buffer tmp;
            uint8_t* dest = direct ? t->bytes() : nullptr;
            int64_t room = direct ? t->capacity * t->struct_size : int64_t(d.cipherLength);
            if (!direct) {
                tmp = checkedMalloc(d.cipherLength);
                if (!tmp) return -1;
                dest = tmp.get();
            }
            QByteArray iv(reinterpret_cast<const char*>(d.iv), 8);
            int64_t plainLength = 0;
            CryptError e = decryptParallelInto(f.here(), d.cipherLength, installationKeys().dataKey, iv, d.cipherType,
                                               dest, room, &plainLength);
            if (e != CryptError::None || plainLength != plainSize || md5Differs(dest, size_t(plainSize), d.md5)) {
                showChecksumError(f.path());
                return -1;
            }
            if (keep && !direct) copyRestrided(t->bytes(), t->struct_size, dest, recSize, count);
        }
        f.skip(d.cipherLength);
    } else if (count > 0) {
        if (!blockCanHold(f, plainSize)) {
            showDamagedFile(f.path());
            return -1;
        }
        if (keep && growRecordArray(t, count) != 0) {
            logError(QStringLiteral("Malloc Error"));
            return -1;
        }
        if (keep && recSize == t->struct_size) {
            if (Expand(f, plainSize, t->bytes()) != 0) return -1;
        } else {
            Buffer tmp = checkedMalloc(plainSize);
            if (!tmp || Expand(f, plainSize, tmp.get()) != 0) return -1;
            if (keep) copyRestrided(t->bytes(), t->struct_size, tmp.get(), recSize, count);
        }
    }
    t->size = keep ? count : 0;
    t->sortCode = int16_t(d.sortCode & 0xFFFF);
    t->sortDirection = d.ascending != 0;
    return 0;
}
