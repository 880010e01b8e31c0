// The block codec and the search for blocks in received bytes: round trips,
// every refusal, the resync behind damage, and random damage.
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "sync/block/BlockCodec.h"
#include "sync/block/BlockParser.h"
#include "sync/block/SerialTime.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Key and initialisation vector are eight characters each, the key and block size of DES. A test
// that needs a refused decryption builds a second codec with another key and this same vector.
const QByteArray key("R8vN2pXq");
const QByteArray iv("IV-Block");

// Leaves length and checksum unset because encode fills them from the payload. The changetime and
// sendtime values have their top bit set, so a signed or shortened copy on the way would show in
// the round trip.
SyncBlockHeader header(uint32_t bef, uint32_t recId)
{
    SyncBlockHeader h;
    h.bef = bef;
    h.recId = recId;
    h.changetime = 0xC0FFEE01;
    h.fileId = 0x5151;
    h.sendtime = 0xFFFFFFF0;
    return h;
}

// The same length and seed give the same bytes again, so a failing case can be repeated. The bound
// is exclusive: 256 lets every byte value from 0 to 255 occur.
QByteArray content(int n, uint32_t seed)
{
    QByteArray b(n, '\0');
    QRandomGenerator rng(seed);
    for (char& c : b) c = char(rng.bounded(256));
    return b;
}

// A view without a copy: the pointer holds only until the array is changed or destroyed.
const uint8_t* bytes(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }

// Every block in the bytes, as the connection cuts them, with the kinds of what it passed over.
struct Cut {
    // Blocks and contents grow together, so the same index in both means the same block. A block
    // whose payload does not decrypt goes into neither.
    std::vector<SyncBlockHeader> blocks;
    std::vector<QByteArray> contents;
    int skips = 0, badLengths = 0, badSums = 0, badPadding = 0;
    int64_t left = 0;  // bytes still waiting
};

// Repeats findBlock on the rest of the bytes and moves on by what each call consumed. Finding and
// decrypting are separate steps: a block with a right checksum can still fail on its padding, and
// is then counted in badPadding.
Cut cutAll(const BlockCodec& codec, const QByteArray& in)
{
    Cut c;
    int64_t at = 0;
    const int64_t n = in.size();
    while (at < n) {
        const BlockFind f = findBlock(bytes(in) + at, n - at);
        // Has to leave before the checks below, since waiting consumes nothing and would fail
        // them.
        if (f.kind == BlockFind::Kind::Wait) break;
        EXPECT_GT(f.consumed, 0);
        EXPECT_LE(f.consumed, n - at);
        switch (f.kind) {
        case BlockFind::Kind::Skip: ++c.skips; break;
        case BlockFind::Kind::BadLength: ++c.badLengths; break;
        case BlockFind::Kind::BadChecksum: ++c.badSums; break;
        case BlockFind::Kind::Block: {
            const auto plain = codec.decrypt(bytes(in) + at + syncHeaderBytes, f.header.len);
            if (plain) {
                c.blocks.push_back(f.header);
                c.contents.push_back(*plain);
            } else {
                ++c.badPadding;
            }
            break;
        }
        // Not reached, as the loop has already ended on Wait; it keeps the switch complete over
        // all kinds.
        case BlockFind::Kind::Wait: break;
        }
        // A block with bad padding is passed whole too, so the search goes on behind it and not
        // inside its payload.
        at += f.consumed;
    }
    c.left = n - at;
    return c;
}
} // namespace

// Follows each content through encode, the raw header, findBlock and decrypt, so a mistake shows
// at the step that made it.
TEST(BlockCodec, RoundTripsKeepEveryFieldAndTheContent)
{
    const BlockCodec codec(key, iv);
    // Around the batches of the bitsliced decryption (128, 256 and 512 blocks) and their mixes.
    for (int n : {0, 1, 4, 7, 8, 9, 1000, 1023, 1024, 2047, 2048, 3112, 4095, 6200, 65536, 1'999'000}) {
        const QByteArray plain = content(n, uint32_t(n));
        uint32_t digest = 0;
        const QByteArray block = codec.encode(header(0x30200, 0x2000017), plain, &digest);
        const SyncBlockHeader h = readSyncHeader(bytes(block));
        EXPECT_EQ(h.marker, syncMarker);
        // The first and last marker bytes are checked by position as well, which pins the byte
        // order in the block and not just the number read back.
        EXPECT_EQ(uint8_t(block[0]), STARTFL1);
        EXPECT_EQ(uint8_t(block[3]), STARTFL4);
        EXPECT_EQ(h.len % 8, 0u) << n;
        EXPECT_EQ(int64_t(h.len), block.size() - syncHeaderBytes);
        // Padding is added even to a content that already fills its blocks: 7 bytes become 8, 8
        // become 16, and an empty content becomes 8. That is why a length of 0 can be refused
        // elsewhere.
        EXPECT_EQ(h.len - uint32_t(n), uint32_t(8 - n % 8)) << "PKCS#7 pads 1 to 8 bytes";
        // The digest is taken over the encrypted payload, which starts behind the 32 header bytes,
        // and not over the plain content.
        EXPECT_EQ(digest, BlockCodec::digest(bytes(block) + 32, h.len));
        EXPECT_NE(digest, 0u);
        const BlockFind f = findBlock(bytes(block), block.size());
        ASSERT_EQ(f.kind, BlockFind::Kind::Block) << n;
        EXPECT_EQ(f.consumed, block.size());
        EXPECT_EQ(f.header.bef, 0x30200u);
        EXPECT_EQ(f.header.recId, 0x2000017u);
        EXPECT_EQ(f.header.changetime, 0xC0FFEE01u);
        EXPECT_EQ(f.header.fileId, 0x5151u);
        EXPECT_EQ(f.header.sendtime, 0xFFFFFFF0u);
        const auto back = codec.decrypt(bytes(block) + 32, h.len);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, plain);
    }
}

// Compares the codec with cryptData, a second path to the same cipher. A round trip alone would
// also pass if encode and decrypt shared the same mistake.
TEST(BlockCodec, PayloadIsTheProgramsDesCbcOfTheContent)
{
    // The same bytes the program's cipher layer gives for DES: any machine reads them.
    const InstallationKeys keys = defaultInstallationKeys();
    const BlockCodec codec(keys.syncKey, keys.ivText());
    // 53 bytes, padded to 56, make seven cipher blocks. With a single block a mistake in the
    // chaining from one block to the next could not show.
    const QByteArray plain("Ein Datensatz, der mehr als einen DES-Block lang ist.");
    const QByteArray block = codec.encode(header(0x30200, 1), plain);
    const CryptResult expected = cryptData(plain, true, keys.syncKey, keys.ivText(), CRYPT_DES);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(block.mid(32), expected.data);
    uint32_t sum = 0;
    // The cast matters where char is signed: a byte of 0xFF would otherwise count as minus one
    // instead of 255.
    for (char c : expected.data) sum += uint8_t(c);
    EXPECT_EQ(readSyncHeader(bytes(block)).checksum, sum);
}

// Compares the codec's sum with a plain loop, at lengths on and beside multiples of 8 and 1024,
// where a sum taken in batches has to handle a remainder.
TEST(BlockCodec, ChecksumIsTheByteSumForEveryLength)
{
    for (int n : {0, 1, 7, 8, 9, 1023, 1024, 1025, 8 * 128, 8 * 128 + 3, 8 * 129, 100'000}) {
        const QByteArray b = content(n, 7u + uint32_t(n));
        uint32_t sum = 0;
        for (char c : b) sum += uint8_t(c);
        EXPECT_EQ(BlockCodec::checksum(bytes(b), n), sum) << n;
    }
    const QByteArray ff(300'000, char(0xFF));
    // 300,000 times 255 is 76,500,000: it fits 32 bits but not 16, so partial sums kept too narrow
    // would overflow here.
    EXPECT_EQ(BlockCodec::checksum(bytes(ff), ff.size()), uint32_t(300'000u * 255u));
}

TEST(BlockCodec, RefusesWhatNoBlockCanBe)
{
    const BlockCodec codec(key, iv);
    // Six bytes of content pad to eight, so this block is 40 bytes long: 32 of header and 8 of
    // payload.
    const QByteArray good = codec.encode(header(0x30200, 5), QByteArray("Inhalt"));

    struct Case {
        const char* what;
        std::function<QByteArray()> make;
        BlockFind::Kind kind;
        int64_t consumed;
    };
    // Overwrites the length, the last four bytes of the 32-byte header, in little-endian order.
    // The payload and its checksum stay right, so the length alone is the cause of the refusal.
    auto withLen = [&](uint32_t len) {
        QByteArray b = good;
        qToLittleEndian<uint32_t>(len, b.data() + 28);
        return b;
    };
    // A refused block consumes just its 4 marker bytes, because its length can't be trusted to
    // skip by; the search resumes right behind them. 13 fails as no multiple of 8, while 2,000,000
    // is one and fails on size alone. Byte 33 lies in the payload, so changing it breaks the sum.
    const std::vector<Case> cases = {
        {"length 0", [&] { return withLen(0); }, BlockFind::Kind::BadLength, 4},
        {"length not a whole cipher block", [&] { return withLen(13); }, BlockFind::Kind::BadLength, 4},
        {"length beyond the largest block", [&] { return withLen(2'000'000); }, BlockFind::Kind::BadLength, 4},
        {"length 0xFFFFFFFF", [&] { return withLen(0xFFFFFFFFu); }, BlockFind::Kind::BadLength, 4},
        {"damaged marker", [&] { QByteArray b = good; b[2] = 0x00; return b; }, BlockFind::Kind::Skip, good.size()},
        {"wrong checksum", [&] { QByteArray b = good; b[33] = char(b[33] ^ 0x01); return b; },
         BlockFind::Kind::BadChecksum, 4},
        {"31 bytes of a block", [&] { return good.left(31); }, BlockFind::Kind::Wait, 0},
        {"block cut short", [&] { return good.left(good.size() - 1); }, BlockFind::Kind::Wait, 0},
        {"garbage before", [&] { return QByteArray("xyz") + good; }, BlockFind::Kind::Skip, 3},
    };
    for (const Case& c : cases) {
        const QByteArray b = c.make();
        const BlockFind f = findBlock(bytes(b), b.size());
        EXPECT_EQ(f.kind, c.kind) << c.what;
        EXPECT_EQ(f.consumed, c.consumed) << c.what;
    }

    // The largest length a block can have is waited for, one more is refused at once.
    EXPECT_TRUE(plausibleLength(uint32_t(SYNC_COMMAND_MAX - syncHeaderBytes)));
    // A step of 8 keeps the length a whole number of cipher blocks, so it is the size that is
    // refused here.
    EXPECT_FALSE(plausibleLength(uint32_t(SYNC_COMMAND_MAX - syncHeaderBytes + 8)));

    // Padding: another key, or a payload that decrypts to a wrong pad.
    const BlockCodec other(QByteArray("Anderer1"), iv);
    const uint8_t* payload = bytes(good) + 32;
    const uint32_t len = readSyncHeader(bytes(good)).len;
    int refused = 0;
    for (int k = 0; k < 20; ++k) {
        // The keys run from FalschAa to FalschTt, eight characters each. They are fixed, so the
        // number of refusals is the same in every run.
        const BlockCodec wrong(QByteArray("Falsch") + char('A' + k) + char('a' + k), iv);
        refused += wrong.decrypt(payload, len).has_value() ? 0 : 1;
    }
    EXPECT_GE(refused, 18) << "a wrong key shows in the padding (but for about 1 in 256)";
    // 5 bytes are no whole cipher block and 0 bytes hold no padding; both give an empty result
    // instead of an empty content.
    EXPECT_FALSE(codec.decrypt(payload, 5).has_value());
    EXPECT_FALSE(codec.decrypt(payload, 0).has_value());
}

// 5000 bytes pad to 5008 and make a block of 5040. In pieces of 777 the first six calls have to
// wait, and the seventh, with the last 378 bytes, completes it.
TEST(BlockCodec, WaitsForACutBlockAndTakesItOnceWhole)
{
    const BlockCodec codec(key, iv);
    const QByteArray block = codec.encode(header(0x30200, 9), content(5000, 3));
    QByteArray buffer;
    int found = 0;
    for (int at = 0; at < block.size(); at += 777) {
        buffer += block.mid(at, 777);
        const BlockFind f = findBlock(bytes(buffer), buffer.size());
        if (f.kind == BlockFind::Kind::Block) {
            ++found;
            buffer.remove(0, qsizetype(f.consumed));
        } else {
            EXPECT_EQ(f.kind, BlockFind::Kind::Wait);
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(buffer.isEmpty());
}

// Puts one damaged block of each sort between two good ones and expects both good ones back, in
// order.
TEST(BlockCodec, FindsTheNextBlockBehindDamageWithoutLosingGoodOnes)
{
    const BlockCodec codec(key, iv);
    const QByteArray a = codec.encode(header(0x30200, 1), QByteArray("erster"));
    const QByteArray b = codec.encode(header(0x30200, 2), QByteArray("zweiter"));
    const QByteArray c = codec.encode(header(0x30200, 3), QByteArray("dritter"));
    QByteArray damagedMarker = b;
    damagedMarker[1] = 0x00;
    QByteArray badSum = b;
    badSum[33] = char(badSum[33] ^ 0x40);
    QByteArray badLen = b;
    // Still a multiple of 8, so only its size gives it away. Were it accepted, the search would
    // wait for about 2 GB and never reach the last block.
    qToLittleEndian<uint32_t>(0x7FFFFFF8u, badLen.data() + 28);

    const QByteArray in = a + damagedMarker + QByteArray("\xAB\x74", 2) + badSum + badLen + c;
    const Cut cut = cutAll(codec, in);
    // Stops the test on a wrong count, since the lines below index into the results.
    ASSERT_EQ(cut.blocks.size(), 2u);
    EXPECT_EQ(cut.blocks[0].recId, 1u);
    EXPECT_EQ(cut.blocks[1].recId, 3u);
    EXPECT_EQ(cut.contents[1], "dritter");
    EXPECT_EQ(cut.badSums, 1);
    EXPECT_EQ(cut.badLengths, 1);
    EXPECT_EQ(cut.left, 0);

    // A marker arriving in pieces: its first bytes at the end are kept for the rest.
    const QByteArray tail = QByteArray("Rauschen") + a.left(3);
    const BlockFind f = findBlock(bytes(tail), tail.size());
    EXPECT_EQ(f.kind, BlockFind::Kind::Skip);
    EXPECT_EQ(f.consumed, 8);
}

TEST(BlockCodec, RandomDamageNeverCrashesAndSparesTheUntouchedBlocks)
{
    const BlockCodec codec(key, iv);
    // A fixed seed repeats the same 300 rounds in each run.
    QRandomGenerator rng(20400206);
    for (int round = 0; round < 300; ++round) {
        std::vector<QByteArray> blocks;
        QByteArray in;
        const int count = 1 + int(rng.bounded(8));
        for (int i = 0; i < count; ++i) {
            blocks.push_back(codec.encode(header(0x30200, uint32_t(i + 1)), content(int(rng.bounded(3000)), rng())));
            in += blocks.back();
        }
        // Damage: flipped, inserted and removed bytes, cut ends.
        const int damage = int(rng.bounded(6));
        for (int d = 0; d < damage; ++d) {
            const qsizetype at = qsizetype(rng.bounded(uint32_t(in.size())));
            switch (rng.bounded(4)) {
            case 0: in[at] = char(rng.bounded(256)); break;
            case 1: in.insert(at, char(rng.bounded(256))); break;
            case 2: in.remove(at, 1 + qsizetype(rng.bounded(40))); break;
            case 3: in.truncate(at); break;
            }
        }
        const Cut cut = cutAll(codec, in);
        // Damage may lose blocks but must not make more of them than were sent.
        EXPECT_LE(cut.blocks.size(), size_t(count));
        // The header has no sum of its own, but a payload that passes is one that was sent.
        std::vector<QByteArray> sent;
        for (const QByteArray& b : blocks) sent.push_back(codec.decrypt(bytes(b) + 32, b.size() - 32).value());
        for (const QByteArray& got : cut.contents)
            EXPECT_NE(std::find(sent.begin(), sent.end(), got), sent.end());
        // Without damage each block must arrive, in the order sent; with damage the test can't say
        // which ones survive.
        if (damage == 0) {
            ASSERT_EQ(cut.blocks.size(), size_t(count));
            for (int i = 0; i < count; ++i) EXPECT_EQ(cut.blocks[size_t(i)].recId, uint32_t(i + 1));
        }
    }
}

TEST(SerialTime, ComparesAcrossTheWrapOf2040)
{
    const int64_t wrap = int64_t(1) << 32;  // 2040-02-06 06:28:16 local seconds since 1904
    EXPECT_EQ(low32(wrap + 5), 5u);
    // The low 32 bits are 5 and 0xFFFFFFFB. Their difference read as a signed number is 10, where
    // comparing the plain values would call the later time the earlier one.
    EXPECT_EQ(serialDiff(low32(wrap + 5), low32(wrap - 5)), 10);
    EXPECT_TRUE(serialLater(low32(wrap + 1), low32(wrap - 1)));
    EXPECT_FALSE(serialLater(low32(wrap - 1), low32(wrap + 1)));
    EXPECT_EQ(serialDiff(100, 40), 60);
    EXPECT_EQ(serialDiff(40, 100), -60);
}
