/*
 * Each test encrypts a generated text with the sequential cryptData, decrypts it with several
 * thread counts and compares bytes, lengths, digests and errors. The fixture first sets small
 * chunk and piece sizes, so that texts of some kilobytes are already split. Arriving copies cipher
 * text into a buffer slowly, and its waitFor is handed to decryptParallelInto as the callback that
 * holds a piece back until its bytes are there. Other tests limit the room for the output or let
 * it lie over the input.
 */
#include "core/container/ParallelDecrypt.h"
#include "core/crypto/Crypt.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// The sizes below count in this unit: a thread takes one at least, a piece is two.
constexpr qsizetype unit = qsizetype(16) << 10;

// googletest makes a new fixture for each test, so the sizes are set before the body runs and the
// scope ends after it.
class ParallelDecrypt : public testing::Test {
protected:
    // Sets chunks of 16384 and pieces of 32768 bytes. A text of 9 * unit + 5 bytes becomes 147464
    // bytes of DES cipher text: four whole pieces and a rest of 16392.
    Sizes<ParallelDecryptSizes>::Scope small{{.minChunk = unit, .piece = 2 * unit}};
};

// Copies a text into place a unit at a time on a thread of its own, as a file is read.
class Arriving {
public:
    // The thread starts in the initializer list and keeps a reference to the text and the bare
    // target pointer. Both must stay valid until the destructor has joined it.
    Arriving(const QByteArray& text, uint8_t* into)
        : feeder_([this, &text, into] {
              for (int64_t at = 0; at < text.size();) {
                  // The last step is shorter when the text is no multiple of the unit; with an
                  // empty text the loop does not run and there_ stays 0.
                  const int64_t n = std::min<int64_t>(unit, text.size() - at);
                  // The pause lets the decryption overtake the copying, so that its waiting is
                  // really put to use.
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  std::memcpy(into + at, text.constData() + at, size_t(n));
                  at += n;
                  // The count goes up under the lock and only after the copy, so a waiter that
                  // sees it also sees the bytes below it.
                  std::lock_guard lock(m_);
                  there_ = at;
                  // Several decrypting threads may wait for different counts, so all are woken and
                  // each checks its own.
                  cv_.notify_all();
              }
          })
    {
    }
    // Blocks until the whole text is copied, even if nobody waits for the rest any more.
    ~Arriving() { feeder_.join(); }
    // Waits until the first k bytes are in place.
    bool waitFor(int64_t k)
    {
        std::unique_lock lock(m_);
        // A count already reached returns without sleeping. A k beyond the size of the text would
        // wait for ever.
        cv_.wait(lock, [&] { return there_ >= k; });
        // True tells the decryption that it may read; a source that has stopped answers false, as
        // the lambda with stop does further down.
        return true;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int64_t there_ = 0;
    std::thread feeder_;  // last: it starts once the rest is made
};

TEST_F(ParallelDecrypt, EqualsTheSequentialDecryption)
{
    const QByteArray key = QByteArray::fromHex("0123456789abcdef0011223344556677");
    const QByteArray iv = QByteArray::fromHex("1234567890abcdef1234567890abcdef");
    for (int type : {int(CRYPT_DES), int(CRYPT_AES)}) {
        // No text at all, less than a block, whole units and an odd rest. 5 * unit + 13 is 81933
        // bytes, padded to 81936: two whole pieces and one of 16400.
        for (qsizetype n : {qsizetype(0), qsizetype(5), 3 * unit, 5 * unit + 13}) {
            SCOPED_TRACE(testing::Message() << type << "/" << n);
            QByteArray plain(n, '\0');
            // i * 131 alone repeats every 256 bytes, which divides the piece size, so all pieces
            // would look alike. The term i / 977 shifts the pattern and makes swapped pieces show.
            for (qsizetype i = 0; i < n; ++i) plain[i] = char((i * 131 + i / 977) & 0xFF);
            CryptResult c = cryptData(plain, true, key, iv, type);
            ASSERT_TRUE(c.ok());
            // Eight threads are more than five units can feed at one unit each, so the count asked
            // for has to be an upper limit.
            for (int threads : {1, 3, 8}) {
                CryptResult p = decryptParallel(c.data, key, iv, type, threads);
                ASSERT_TRUE(p.ok()) << threads;
                EXPECT_EQ(p.data, plain) << threads;
            }
        }
    }
}

TEST_F(ParallelDecrypt, TheDigestMadeBesideIsThatOfThePlainBytes)
{
    const QByteArray key = QByteArray::fromHex("0123456789abcdef");
    const QByteArray iv = QByteArray::fromHex("1234567890abcdef");
    // One piece, pieces ending exactly at the padding block, a short last piece.
    for (qsizetype n : {qsizetype(100), 2 * unit - 8, 6 * unit, 9 * unit + 5}) {
        // With 2 * unit - 8 bytes the padding fills up exactly one piece of 32768. With 6 * unit
        // it starts a fourth piece that holds nothing else.
        SCOPED_TRACE(n);
        QByteArray plain(n, '\0');
        for (qsizetype i = 0; i < n; ++i) plain[i] = char((i * 7 + i / 4099) & 0xFF);
        const QByteArray cipher = cryptData(plain, true, key, iv, CRYPT_DES).data;
        for (int threads : {1, 2, 6}) {
            // As large as the cipher text, so room never decides the outcome here.
            QByteArray out(cipher.size(), '\0');
            int64_t length = 0;
            Md5Digest digest{};
            ASSERT_EQ(decryptParallelInto(reinterpret_cast<const uint8_t*>(cipher.constData()), cipher.size(), key, iv,
                                          CRYPT_DES, reinterpret_cast<uint8_t*>(out.data()), out.size(), &length,
                                          threads, &digest),
                      CryptError::None);
            // The length leaves out the padding; what stands behind it in the buffer is not
            // checked.
            EXPECT_EQ(out.left(qsizetype(length)), plain) << threads;
            // The digest must leave out the padding too, although that is known only once the last
            // block is decrypted.
            EXPECT_EQ(digest, md5OfData(plain)) << threads;
        }
    }
}

TEST_F(ParallelDecrypt, WrongKeyOrCutTextFailsLikeTheSequentialOne)
{
    const QByteArray key = QByteArray::fromHex("0123456789abcdef");
    const QByteArray iv = QByteArray::fromHex("1234567890abcdef");
    QByteArray plain(4 * unit, 'x');
    CryptResult c = cryptData(plain, true, key, iv, CRYPT_DES);
    ASSERT_TRUE(c.ok());
    // Garbage can end in something that looks like padding, roughly once in 256 keys. Key and text
    // are fixed, so the outcome is the same in every run.
    EXPECT_FALSE(decryptParallel(c.data, QByteArray::fromHex("fedcba9876543210"), iv, CRYPT_DES, 4).ok());
    // 65544 bytes less 3 are no multiple of the 8-byte block, which is reported as a length error
    // and not as bad padding.
    EXPECT_EQ(decryptParallel(c.data.left(c.data.size() - 3), key, iv, CRYPT_DES, 4).error, CryptError::BadLength);
}

TEST_F(ParallelDecrypt, NothingIsWrittenBeyondTheRoomGiven)
{
    const QByteArray key = QByteArray::fromHex("0123456789abcdef");
    const QByteArray iv = QByteArray::fromHex("1234567890abcdef");
    // The plain text ends inside the last block, and on a block's end (a whole padding block).
    for (qsizetype n : {3 * unit + 5, 3 * unit}) {
        QByteArray plain(n, '\0');
        for (qsizetype i = 0; i < n; ++i) plain[i] = char((i * 11 + i / 313) & 0xFF);
        // Both lengths give 49160 bytes of cipher text, one with 3 bytes of padding and one with
        // 8.
        const QByteArray cipher = cryptData(plain, true, key, iv, CRYPT_DES).data;
        for (int threads : {1, 4}) {
            // The room n is smaller than the cipher text, so the last block cannot simply be
            // decrypted into the output. With n - 1 even the plain text does not fit.
            for (qsizetype room : {n, n - 1}) {
                SCOPED_TRACE(testing::Message() << n << "/" << threads << "/" << room);
                // Filled with a marker and longer than the cipher text, so that a write past the
                // room shows even where a whole block is written.
                QByteArray out(cipher.size() + 16, '\x5a');
                // Starts at -1 so that the 0 expected after a failure must have been stored by the
                // call.
                int64_t length = -1;
                const CryptError e = decryptParallelInto(reinterpret_cast<const uint8_t*>(cipher.constData()),
                                                         cipher.size(), key, iv, CRYPT_DES,
                                                         reinterpret_cast<uint8_t*>(out.data()), room, &length,
                                                         threads, static_cast<Md5Digest*>(nullptr));
                EXPECT_EQ(e, room == n ? CryptError::None : CryptError::TooLarge);
                EXPECT_EQ(length, room == n ? n : 0);
                // Starts at the first byte outside the room; with n - 1 that is already the place
                // of the last plain byte.
                EXPECT_EQ(out.mid(room), QByteArray(out.size() - room, '\x5a'));
                if (room == n) {
                    EXPECT_EQ(out.left(n), plain);
                }
            }
        }
    }
}

TEST_F(ParallelDecrypt, EachPieceWaitsForItsCipherText)
{
    const QByteArray key = QByteArray::fromHex("0123456789abcdef");
    const QByteArray iv = QByteArray::fromHex("1234567890abcdef");
    QByteArray plain(7 * unit + 3, '\0');
    for (qsizetype i = 0; i < plain.size(); ++i) plain[i] = char((i * 29 + i / 1021) & 0xFF);
    const QByteArray cipher = cryptData(plain, true, key, iv, CRYPT_DES).data;
    for (int threads : {1, 4}) {
        // Into a buffer of its own, or in place, where the front is decrypted while the rest arrives.
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(testing::Message() << threads << (inPlace ? " in place" : ""));
            // The text arrives a unit at a time on another thread; nothing may be read before it is there.
            QByteArray arriving(cipher.size(), '\0');
            QByteArray out(cipher.size(), '\0');
            // In place the result lands in the buffer that the feeder is still filling, so writing
            // ahead of the arrival would be overwritten by cipher text.
            QByteArray& plainOut = inPlace ? arriving : out;
            int64_t length = 0;
            CryptError e;
            {
                // The inner block ends the feeder before the result is compared; in place it
                // writes into the same buffer.
                Arriving feed(cipher, reinterpret_cast<uint8_t*>(arriving.data()));
                // The callback gets a count from the start of the text, not from the start of a
                // piece, and is called from the decrypting threads.
                e = decryptParallelInto(reinterpret_cast<const uint8_t*>(arriving.constData()), arriving.size(), key,
                                        iv, CRYPT_DES, reinterpret_cast<uint8_t*>(plainOut.data()), plainOut.size(),
                                        &length, threads, nullptr, [&feed](int64_t k) { return feed.waitFor(k); });
            }
            ASSERT_EQ(e, CryptError::None);
            EXPECT_TRUE(plainOut.left(qsizetype(length)) == plain);

            // A text that stops arriving fails, wherever it stops.
            for (int64_t stop : {int64_t(0), int64_t(3 * unit) + 8, int64_t(cipher.size()) - 8}) {
                // Nothing arrives, the text ends 8 bytes behind three units, which is inside the
                // second piece, or just the padding block is missing.
                SCOPED_TRACE(stop);
                QByteArray text = cipher;
                const uint8_t* in = reinterpret_cast<const uint8_t*>(text.constData());
                uint8_t* dest = reinterpret_cast<uint8_t*>(inPlace ? text.data() : out.data());
                // The callback answers at once instead of waiting. Its false must end in the same
                // error as a text that was cut.
                EXPECT_EQ(decryptParallelInto(in, text.size(), key, iv, CRYPT_DES, dest, out.size(), &length, threads,
                                              nullptr, [stop](int64_t k) { return k <= stop; }),
                          CryptError::BadLength);
            }
        }
    }
}

TEST_F(ParallelDecrypt, InPlaceGivesTheSameBytesAndDigest)
{
    const QByteArray key = QByteArray::fromHex("0123456789abcdef0011223344556677");
    const QByteArray iv = QByteArray::fromHex("1234567890abcdef1234567890abcdef");
    // One block, one piece, pieces ending on the padding block, a short last piece.
    for (int type : {int(CRYPT_DES), int(CRYPT_AES)}) {
        for (qsizetype n : {qsizetype(5), qsizetype(100), 2 * unit - 8, 9 * unit + 5}) {
            QByteArray plain(n, '\0');
            for (qsizetype i = 0; i < n; ++i) plain[i] = char((i * 37 + i / 2039) & 0xFF);
            const QByteArray cipher = cryptData(plain, true, key, iv, type).data;
            for (int threads : {1, 3, 8}) {
                SCOPED_TRACE(testing::Message() << type << "/" << n << "/" << threads);
                QByteArray text = cipher;
                // data() gives text a buffer of its own, so decrypting in place leaves the shared
                // cipher for the next thread count.
                uint8_t* p = reinterpret_cast<uint8_t*>(text.data());
                int64_t length = 0;
                Md5Digest digest{};
                // CBC chains each block on the cipher block before it. In place a piece overwrites
                // the very block the next piece needs, so the result is right only if that was
                // kept.
                ASSERT_EQ(decryptParallelInto(p, text.size(), key, iv, type, p, text.size(), &length, threads, &digest),
                          CryptError::None);
                // Stops here on a wrong length, because the comparison below relies on n being the
                // end of the plain text.
                ASSERT_EQ(length, n);
                EXPECT_TRUE(text.left(n) == plain);
                EXPECT_EQ(digest, md5OfData(plain));
            }
        }
    }
}

TEST_F(ParallelDecrypt, InPlaceWithAWrongKeyLeavesTheLastBlockAsItWas)
{
    const QByteArray key = QByteArray::fromHex("0123456789abcdef");
    const QByteArray iv = QByteArray::fromHex("1234567890abcdef");
    const QByteArray plain(7 * unit + 3, 'x');
    const QByteArray cipher = cryptData(plain, true, key, iv, CRYPT_DES).data;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // Its padding does not hold: nothing of the last piece may be written.
        QByteArray text = cipher;
        uint8_t* p = reinterpret_cast<uint8_t*>(text.data());
        int64_t length = -1;
        EXPECT_EQ(decryptParallelInto(p, text.size(), QByteArray::fromHex("fedcba9876543210"), iv, CRYPT_DES, p,
                                      text.size(), &length, threads, static_cast<Md5Digest*>(nullptr)),
                  CryptError::BadPadding);
        // The call must put 0 over the -1 set above.
        EXPECT_EQ(length, 0);
        // Only the last DES block is compared: pieces before it may already have been decrypted
        // over their cipher text when the padding fails.
        EXPECT_TRUE(text.right(8) == cipher.right(8));
    }
}

} // namespace
