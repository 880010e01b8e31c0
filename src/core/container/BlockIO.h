#pragma once
#include "core/container/DataFileCursor.h"
#include "core/container/DataFileHeader.h"
#include "core/crypto/Crypt.h"
#include "core/files/IoResult.h"
#include "core/state/Sizes.h"
#include "core/tables/RecordListHeader.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>

class AtomicWriteSink;
class Md5Follower;
class PackProgress;

// The block layer of the data files: one table is a descriptor and its records,
// coded by the word coder, or stored raw, or encrypted. Nothing here opens a
// box: every message travels in the result.

// Appends one table to the file's bytes.
IoResult save_block(QByteArray& file, RecordListHeader* table, int64_t count);

// The pieces an encrypted table is encrypted and written in (Sizes<BlockSizes>):
// a multiple of every cipher's block length.
struct BlockSizes {
    int64_t cipherPiece = int64_t(4) << 20;
};

// Writes one encrypted table to the file while it is encrypted, piece by
// piece: the descriptor first and its digest put in at the end; the digest
// and the writing of each piece run beside the cipher. With progress the
// table's bytes are still being made: each piece waits for its bytes.
IoResult saveEncryptedBlock(AtomicWriteSink& file, RecordListHeader* table, int64_t count,
                            PackProgress* progress = nullptr);

// Appends size bytes as one block: encoded, or raw when they cannot be encoded
// (noted: "Datei wird unkomprimiert"; encrypted tables are always raw). Fails
// when memory runs out.
IoResult compress(const RecordListHeader* table, QByteArray& file, int64_t size, const uint8_t* bytes);

// Reads one block of exactly size plain bytes into destination.
IoResult Expand(DataFileCursor& file, int64_t size, uint8_t* destination);

// Reads one table into its header: from the descriptor, or in files before
// version 1601 from the header's legacy entry. A table without holder has its
// records checked and skipped, without memory for them. Where the cursor allows
// it, a file that ends before the table leaves it empty (success). The memory
// a table takes is bounded by what its stored bytes can stand for: a count that
// needs more is damage, refused before anything is allocated. storedCount (when
// given) receives the number of records the file holds for the table.
//
// With pending, an encrypted table decrypted straight into its records leaves
// the comparison with its stored digest to the caller, while the digest is
// still being made: pending->matches() must hold before any of its records are used.
// Where the cursor allows it, a table of bytes (record size 1) is decrypted in
// the file's own bytes and only borrows them: release() empties it, before
// those bytes go. The file's text is then plain, so a second read of the same
// bytes (the file judged as one cut shorter) takes the outcome kept here
// instead of decrypting it again.
struct PendingDigest {
    std::unique_ptr<Md5Follower> follower;
    uint8_t stored[16] = {};
    int64_t length = 0;
    RecordListHeader* lent = nullptr;  // the table borrowing the file's bytes
    int64_t inPlaceAt = -1;            // where the text decrypted in place starts in the file
    CryptError inPlaceError = CryptError::None;
    int64_t inPlaceLength = 0;
    PendingDigest();
    ~PendingDigest();
    // Waits for the digest: whether it is the stored one (also when none is pending).
    bool matches();
    // Runs done once nothing reads the digested bytes any more: when the
    // digest is made (on the thread that makes it), or now when none is pending.
    void whenDigested(std::function<void()> done);
    // Empties the table borrowing the file's bytes (when one does).
    void release();
};
IoResult readBlock(DataFileCursor& file, RecordListHeader* table, const LegacyTableEntry& legacy,
                   int64_t fileVersion, int64_t* storedCount = nullptr, PendingDigest* pending = nullptr);

// The block layer's refusals ("is a wrong or damaged file!", "Checksum error").
IoResult damagedFile(const QString& path);
IoResult checksumError(const QString& path);
