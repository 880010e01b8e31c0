#include "core/container/BlockIO.h"

#include "core/container/BlockDescriptor.h"
#include "core/container/ContainerFormat.h"
#include "core/container/ParallelDecrypt.h"
#include "core/container/WordCoder.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/container/Md5Follower.h"
#include "core/crypto/Md5.h"
#include "core/container/PackModuleData.h"
#include "core/container/PackProgress.h"
#include "core/files/AtomicWrite.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"

#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

using namespace containerformat;

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

// The block layer's allocation: a request below one byte is a caller's error.
Buffer checkedMalloc(int64_t n, IoResult& result)
{
    if (n < 1) {
        result.fail(QStringLiteral("0 Byte Malloc"));
        return nullptr;
    }
    void* p = std::malloc(size_t(n));
    if (!p) result.fail(QString()).log(QStringLiteral("Malloc Error"));
    return Buffer(static_cast<uint8_t*>(p));
}

IoResult appendBytes(QByteArray& file, const void* p, int64_t n)
{
    try {
        file.append(static_cast<const char*>(p), qsizetype(n));
        return IoResult();
    } catch (const std::bad_alloc&) {
        return IoResult::failure(QString()).log(QStringLiteral("Malloc Error"));
    }
}

bool isHead(uint32_t w) { return w == blockHead || w == oldBlockHead || w == rawBlockHead; }

IoResult storeRaw(QByteArray& file, int64_t size, const uint8_t* bytes, IoResult result)
{
    result.note(QStringLiteral("|Datei wird unkomprimiert||gespeichert"));
    // A raw block is recognised by its first word not being a head; data that
    // happen to start with one get a head of their own, so they read back.
    if (size >= 4 && isHead(qFromLittleEndian<uint32_t>(bytes))) {
        uint8_t h[4];
        qToLittleEndian<uint32_t>(rawBlockHead, h);
        result.add(appendBytes(file, h, 4));
        if (!result.ok()) return result;
    }
    return result.add(appendBytes(file, bytes, size));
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

// What the block at the cursor is, before anything of it is read.
struct BlockShape {
    enum Kind { Raw, HeadedRaw, Coded, OldCoded } kind = Raw;
    bool lengthFits = true;  // a coded block's length lies within the file
    int64_t headBytes = 0;
    int64_t codedBytes = 0;  // L of a coded block
    // The most plain bytes the stored bytes can stand for.
    int64_t capacity = 0;
};

BlockShape shapeAt(const DataFileCursor& f, int64_t size)
{
    BlockShape s;
    uint32_t w = 0;
    if (size < 4 || !f.peekWord(0, &w) || !isHead(w)) {
        s.capacity = f.remaining();
        return s;
    }
    if (w == rawBlockHead) {
        s.kind = BlockShape::HeadedRaw;
        s.headBytes = 4;
        s.capacity = f.remaining() - 4;
        return s;
    }
    s.kind = w == blockHead ? BlockShape::Coded : BlockShape::OldCoded;
    s.headBytes = s.kind == BlockShape::Coded ? blockHeadBytes : 8;
    uint32_t len = 0;
    const int64_t l = f.peekWord(4, &len) ? int64_t(int32_t(len)) : -1;
    if (l < 0 || l > f.remaining() - s.headBytes) {
        s.lengthFits = false;
        return s;
    }
    s.codedBytes = l;
    // Each escape pair yields at most 65535 words, any other stored word one.
    const int64_t stored = l / 2;
    s.capacity = 2 * ((stored / 2) * int64_t(maxZeroRun) + stored % 2);
    return s;
}

// A coded block whose length does not fit, or cannot give the bytes it should: its length is damaged.
bool lengthDamaged(const BlockShape& s, int64_t size)
{
    const bool coded = s.kind == BlockShape::Coded || s.kind == BlockShape::OldCoded;
    return coded && (!s.lengthFits || size > s.capacity);
}

// Checks and passes over a block of size plain bytes without keeping them.
IoResult skipBlock(DataFileCursor& f, int64_t size)
{
    if (size <= 0) return IoResult();
    const BlockShape s = shapeAt(f, size);
    if (lengthDamaged(s, size)) return checksumError(f.path());
    if (s.kind == BlockShape::Raw || s.kind == BlockShape::HeadedRaw)
        return f.skip(s.headBytes + size) ? IoResult() : damagedFile(f.path());
    uint32_t sum = 0;
    f.peekWord(8, &sum);
    f.skip(s.headBytes);
    const uint8_t* enc = f.here();
    if (!f.skip(s.codedBytes)) return damagedFile(f.path());  // the read ended before them
    uint32_t got = 0;
    const int64_t words = scanWords(enc, s.codedBytes, size / 2, &got);
    const bool good = words >= 0 && 2 * words == size && (s.kind != BlockShape::Coded || got == sum);
    return good ? IoResult() : checksumError(f.path());
}

} // namespace

IoResult damagedFile(const QString& path)
{
    return IoResult::failure(fmt(loc(QStringLiteral("\"%@\"||is a wrong or damaged file!")), displayPath(path)));
}

IoResult checksumError(const QString& path)
{
    return IoResult::failure(fmt(loc(QStringLiteral("\"%@\"||Checksum error")), displayPath(path)));
}

IoResult compress(const RecordListHeader* table, QByteArray& file, int64_t size, const uint8_t* bytes)
{
    IoResult result;
    if (size <= 0) return result;
    if (table && table->encrypt) return appendBytes(file, bytes, size);
    if (size % 4 != 0) {
        result.diagnostic(fmt(QStringLiteral("compress: Nicht Mod 4|size = %ld"), size));
        return storeRaw(file, size, bytes, result);
    }
    if (size > std::numeric_limits<int32_t>::max() / 2) return storeRaw(file, size, bytes, result);
    uint32_t sum = wordSum(bytes, size);
    Buffer buf = checkedMalloc(2 * size, result);
    if (!buf) return result;
    int64_t encoded = encodeWords(bytes, size / 2, buf.get() + blockHeadBytes, 2 * size - blockHeadBytes);
    if (encoded < 0) return storeRaw(file, size, bytes, result);
    qToLittleEndian<uint32_t>(blockHead, buf.get());
    qToLittleEndian<int32_t>(int32_t(encoded), buf.get() + 4);
    qToLittleEndian<uint32_t>(sum, buf.get() + 8);
    return result.add(appendBytes(file, buf.get(), blockHeadBytes + encoded));
}

IoResult Expand(DataFileCursor& f, int64_t size, uint8_t* dest)
{
    IoResult result;
    if (size <= 0) return result;
    const BlockShape s = shapeAt(f, size);
    if (lengthDamaged(s, size)) return checksumError(f.path());
    if (s.kind == BlockShape::Raw || s.kind == BlockShape::HeadedRaw)
        return f.skip(s.headBytes) && f.read(dest, size) ? result : damagedFile(f.path());

    if (size % 4 != 0) result.diagnostic(fmt(QStringLiteral("Expand: Nicht Mod 4|unk_size = %ld"), size));
    uint32_t sum = 0;
    if (s.kind == BlockShape::Coded) f.peekWord(8, &sum);
    f.skip(s.headBytes);
    const uint8_t* enc = f.here();
    if (!f.skip(s.codedBytes)) return damagedFile(f.path());  // the read ended before them
    const int64_t words = decodeWords(enc, s.codedBytes, dest, size / 2);
    const bool good = words >= 0 && 2 * words == size && (s.kind != BlockShape::Coded || wordSum(dest, size) == sum);
    return good ? result : result.add(checksumError(f.path()));
}

namespace {
// The descriptor of a table about to be written, or a failure when the table cannot be.
IoResult describe(const RecordListHeader* t, int64_t count, BlockDescriptor& d)
{
    IoResult result;
    if (count < 0 || count > t->size || t->struct_size < 1 || t->struct_size > std::numeric_limits<int32_t>::max()
        || count > std::numeric_limits<int32_t>::max() || (count > 0 && !t->bytes())) {
        return result.fail(QString()).log(
            fmt(QStringLiteral("save_block: count %ld of %ld records of %ld bytes"), count, t->size, t->struct_size));
    }
    d.count = int32_t(count);
    d.recordSize = int32_t(t->struct_size);
    d.sortCode = t->sortCode;
    d.ascending = t->sortDirection ? 1 : 0;
    d.cipherType = uint8_t(2 * t->encrypt);
    return result;
}

// Runs f on a thread of its own, or here when none can start.
template <class F>
std::jthread beside(F f)
{
    try {
        return std::jthread(std::move(f));
    } catch (const std::system_error&) {
        f();
        return {};
    }
}

// The file's bytes in memory as the place of an encrypted block.
struct MemorySink {
    QByteArray& file;
    IoResult failure;
    bool write(const void* p, size_t n)
    {
        if (failure.ok()) failure = appendBytes(file, p, int64_t(n));
        return failure.ok();
    }
    void writeAt(uint64_t at, const void* p, size_t n) { std::memcpy(file.data() + at, p, n); }
    uint64_t size() const { return uint64_t(file.size()); }
    void startWriteback() {}
};

template <class Sink>
IoResult encryptBlock(Sink& file, RecordListHeader* t, int64_t count, PackProgress* progress)
{
    BlockDescriptor d;
    IoResult result = describe(t, count, d);
    if (!result.ok()) return result;
    const int64_t plainSize = count * t->struct_size;
    const uint8_t* bytes = t->bytes();
    const QByteArray iv = blockIv();
    std::memcpy(d.iv, iv.constData(), 8);
    CbcEncryptor cipher(installationKeys().dataKey, iv, CRYPT_DES);
    const int64_t cipherLength = cipher.cipherLength(plainSize);
    if (cipher.error() != CryptError::None || cipherLength > std::numeric_limits<int32_t>::max())
        return result.fail(loc(QStringLiteral("cryptAll: cryptStatus != kCCSuccess")));
    d.cipherLength = uint32_t(cipherLength);
    const int64_t cipherPiece = Sizes<BlockSizes>::current().cipherPiece;
    Buffer pieces = checkedMalloc(2 * (cipherPiece + 16), result);
    if (!pieces) return result;

    uint8_t descBytes[descriptorBytes];
    d.toBytes(descBytes);
    const uint64_t descriptorAt = file.size();
    file.write(descBytes, descriptorBytes);
    const int64_t start = g.debug ? msClock() : 0;
    auto ready = [progress](int64_t n) { return !progress || progress->waitFor(n); };
    Md5Digest md5;
    bool complete = true;
    {
        // CBC encryption cannot be spread; the digest runs beside it, and each
        // piece is written while the next one is encrypted.
        std::jthread digest = beside([&md5, &ready, bytes, plainSize, cipherPiece] {
            Md5Stream m;
            for (int64_t at = 0; at < plainSize; at += cipherPiece) {
                const int64_t n = std::min(cipherPiece, plainSize - at);
                if (!ready(at + n)) return;
                m.update(bytes + at, size_t(n));
            }
            md5 = m.digest();
        });
        std::jthread writer;
        int64_t at = 0;
        int piece = 0;
        do {
            const int64_t n = std::min(cipherPiece, plainSize - at);
            if (!ready(at + n)) {
                complete = false;
                break;
            }
            uint8_t* out = pieces.get() + (piece++ & 1) * (cipherPiece + 16);
            size_t made = size_t(n);
            if (at + n == plainSize) made = cipher.finish(bytes + at, size_t(n), out);
            else cipher.update(bytes + at, size_t(n), out);
            if (writer.joinable()) writer.join();
            writer = beside([&file, out, made] {
                if (file.write(out, made)) file.startWriteback();
            });
            at += n;
        } while (at < plainSize);
    }  // the digest and the last piece are through here
    if (!complete) return result.fail(QString());  // the packing failed and says why
    if (g.debug) logMessage(fmt(QStringLiteral("%@: %ld %lld ms"), "Encrypt", plainSize, msClock() - start));
    std::memcpy(d.md5, md5.data(), 16);
    d.toBytes(descBytes);
    file.writeAt(descriptorAt, descBytes, descriptorBytes);
    return result;
}
} // namespace

IoResult save_block(QByteArray& file, RecordListHeader* t, int64_t count)
{
    IoResult result;
    if (t->encrypt) {
        result.add(completePack(t));
        if (!result.ok()) return result;
        MemorySink sink{file, IoResult()};
        result.add(encryptBlock(sink, t, count, nullptr));
        return result.add(sink.failure);
    }
    if (t->struct_size % 4 != 0) result.note(loc(QStringLiteral("save_block: w->struct_size&3 != 0")));
    BlockDescriptor d;
    result.add(describe(t, count, d));
    if (!result.ok()) return result;
    uint8_t descBytes[descriptorBytes];
    d.toBytes(descBytes);
    result.add(compress(t, file, descriptorBytes, descBytes));
    if (result.ok() && count > 0) result.add(compress(t, file, count * t->struct_size, t->bytes()));
    return result;
}

IoResult saveEncryptedBlock(AtomicWriteSink& file, RecordListHeader* t, int64_t count, PackProgress* progress)
{
    return encryptBlock(file, t, count, progress);
}

PendingDigest::PendingDigest() = default;
PendingDigest::~PendingDigest() = default;

bool PendingDigest::matches()
{
    if (!follower) return true;
    const Md5Digest d = follower->digest(length);
    follower.reset();
    return std::memcmp(d.data(), stored, 16) == 0;
}

void PendingDigest::whenDigested(std::function<void()> done)
{
    if (follower) follower->whenDone(length, std::move(done));
    else done();
}

void PendingDigest::release()
{
    if (!lent) return;
    if (lent->dataHolder) *lent->dataHolder = nullptr;
    lent->size = 0;
    lent->capacity = 0;
    lent = nullptr;
}

namespace {
// Decrypts a table of bytes in the file's own bytes at text and lends them to
// the table; the digest is left to the caller. A second read of the same
// bytes takes the outcome of the first, as the text is plain by then.
IoResult decryptInPlace(DataFileCursor& f, RecordListHeader* t, const BlockDescriptor& d, int64_t plainSize,
                        uint8_t* text, PendingDigest& pending)
{
    freeRecordArray(t);
    auto follower = std::make_unique<Md5Follower>(text);
    if (pending.inPlaceAt != f.position()) {
        QByteArray iv(reinterpret_cast<const char*>(d.iv), 8);
        pending.inPlaceAt = f.position();
        pending.inPlaceError = decryptParallelInto(text, d.cipherLength, installationKeys().dataKey, iv, d.cipherType,
                                                   text, d.cipherLength, &pending.inPlaceLength, 0, follower.get(),
                                                   [&f](int64_t n) { return f.arrived(n); });
    } else {
        follower->advance(pending.inPlaceLength);
    }
    if (pending.inPlaceError != CryptError::None || pending.inPlaceLength != plainSize)
        return checksumError(f.path());
    // The spare record after the last, zero as in a table of its own (it was padding).
    text[plainSize] = 0;
    *t->dataHolder = text;
    t->capacity = plainSize + 1;
    pending.lent = t;
    pending.follower = std::move(follower);
    std::memcpy(pending.stored, d.md5, 16);
    pending.length = plainSize;
    return IoResult();
}
} // namespace

IoResult readBlock(DataFileCursor& f, RecordListHeader* t, const LegacyTableEntry& legacy, int64_t fileVersion,
                   int64_t* storedCount, PendingDigest* pending)
{
    IoResult result;
    if (storedCount) *storedCount = 0;
    if (!t) return result;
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
            if (!f.endBeforeTableAllowed()) return damagedFile(f.path());
            t->size = 0;
            t->sortCode = 0;
            return result;
        }
        uint8_t descBytes[descriptorBytes];
        result.add(Expand(f, descriptorBytes, descBytes));
        if (!result.ok()) return result;
        d = BlockDescriptor::fromBytes(descBytes);
    }

    const int64_t count = d.count;
    const int64_t recSize = d.recordSize;
    if (count < 0 || (count > 0 && recSize < 1)) return result.add(damagedFile(f.path()));
    if (storedCount) *storedCount = count;
    const int64_t plainSize = count * recSize;
    const bool keep = t->dataHolder != nullptr;
    // What the records take in memory: a record never takes less than the table's own size.
    const int64_t stride = keep && t->struct_size > recSize ? t->struct_size : recSize;
    if (count > 0 && keep && (t->struct_size < 1 || count > maxTableBytes / stride))
        return result.add(damagedFile(f.path()));
    const int64_t needed = count * stride;

    t->size = 0;
    if (d.cipherType != 0) {
        if (int64_t(d.cipherLength) > f.remaining() || plainSize > int64_t(d.cipherLength))
            return result.add(damagedFile(f.path()));
        if (count > 0 && keep) {
            // The padding adds one cipher block at most.
            if (int64_t(d.cipherLength) > plainSize + 16) return result.add(checksumError(f.path()));
            if (needed > int64_t(d.cipherLength)) return result.add(damagedFile(f.path()));
            const bool direct = recSize == t->struct_size;
            if (uint8_t* text = (pending && direct && recSize == 1) ? f.writableHere() : nullptr) {
                result.add(decryptInPlace(f, t, d, plainSize, text, *pending));
                if (!result.ok()) return result;
            } else {
                if (growRecordArray(t, count, !direct) != 0)
                    return result.fail(QString()).log(QStringLiteral("Malloc Error"));
                Buffer tmp;
                uint8_t* dest = direct ? t->bytes() : nullptr;
                int64_t room = direct ? t->capacity * t->struct_size : int64_t(d.cipherLength);
                if (!direct) {
                    tmp = checkedMalloc(d.cipherLength, result);
                    if (!tmp) return result;
                    dest = tmp.get();
                }
                QByteArray iv(reinterpret_cast<const char*>(d.iv), 8);
                int64_t plainLength = 0;
                // The digest follows the decryption; it may go on after it where the caller checks it.
                auto follower = std::make_unique<Md5Follower>(dest);
                // The cipher text may still be arriving: each piece waits for its bytes.
                CryptError e = decryptParallelInto(f.here(), d.cipherLength, installationKeys().dataKey, iv,
                                                   d.cipherType, dest, room, &plainLength, 0, follower.get(),
                                                   [&f](int64_t n) { return f.arrived(n); });
                if (e != CryptError::None || plainLength != plainSize) return result.add(checksumError(f.path()));
                if (pending && direct) {
                    pending->follower = std::move(follower);
                    std::memcpy(pending->stored, d.md5, 16);
                    pending->length = plainLength;
                } else if (const Md5Digest md5 = follower->digest(plainLength);
                           std::memcmp(md5.data(), d.md5, 16) != 0) {
                    return result.add(checksumError(f.path()));
                }
                if (!direct) copyRestrided(t->bytes(), t->struct_size, dest, recSize, count);
            }
        }
        f.skip(d.cipherLength);
    } else if (count > 0 && !keep) {
        result.add(skipBlock(f, plainSize));
        if (!result.ok()) return result;
    } else if (count > 0) {
        const BlockShape s = shapeAt(f, plainSize);
        if (lengthDamaged(s, plainSize)) return result.add(checksumError(f.path()));
        if (needed > s.capacity) return result.add(damagedFile(f.path()));
        // Every byte of the records is written below; only the room behind them starts as zeros.
        if (growRecordArray(t, count, false) != 0) return result.fail(QString()).log(QStringLiteral("Malloc Error"));
        if (recSize == t->struct_size) {
            result.add(Expand(f, plainSize, t->bytes()));
            if (!result.ok()) return result;
        } else {
            Buffer tmp = checkedMalloc(plainSize, result);
            if (!tmp) return result;
            result.add(Expand(f, plainSize, tmp.get()));
            if (!result.ok()) return result;
            copyRestrided(t->bytes(), t->struct_size, tmp.get(), recSize, count);
        }
    }
    t->size = keep ? count : 0;
    t->sortCode = int16_t(d.sortCode & 0xFFFF);
    t->sortDirection = d.ascending != 0;
    return result;
}
