/*
 * Checks the coding of 16-bit little-endian words, which are stored XORed with a mask and with
 * runs of zeros shortened behind an escape word. The helpers encode and decode turn word lists
 * into byte buffers and back, so the tables can state the stored form word by word. The tables go
 * through both directions; the other tests check the longest run, the limits of both buffers and
 * the checksum.
 */
#include "core/container/ContainerFormat.h"
#include "core/container/WordCoder.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

using namespace containerformat;

namespace {

std::vector<uint8_t> bytesOfWords(const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> b(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) qToLittleEndian<uint16_t>(words[i], b.data() + 2 * i);
    return b;
}

std::vector<uint16_t> encode(const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> plain = bytesOfWords(words);
    // A word takes at most two stored words, so four bytes for each are enough and encode itself
    // never runs out of room.
    std::vector<uint8_t> out(4 * words.size() + 16);
    int64_t n = encodeWords(plain.data(), int64_t(words.size()), out.data(), int64_t(out.size()));
    EXPECT_GE(n, 0);
    // The result counts bytes. A refusal of -1 is reported above and then gives an empty list, as
    // -1 / 2 is 0.
    std::vector<uint16_t> stored(size_t(n / 2));
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = qFromLittleEndian<uint16_t>(out.data() + 2 * i);
    return stored;
}

// The stored words do not tell how many plain words they stand for, so the caller has to say it.
std::vector<uint16_t> decode(const std::vector<uint16_t>& stored, int64_t words)
{
    std::vector<uint8_t> enc = bytesOfWords(stored);
    std::vector<uint8_t> out(static_cast<size_t>(2 * words));
    int64_t n = decodeWords(enc.data(), int64_t(enc.size()), out.data(), words);
    EXPECT_EQ(n, words);
    std::vector<uint16_t> plain(static_cast<size_t>(words));
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = qFromLittleEndian<uint16_t>(out.data() + 2 * i);
    return plain;
}

struct CoderCase {
    const char* name;
    std::vector<uint16_t> plain;
    std::vector<uint16_t> stored;  // expected encoding; empty: not checked
};

// XOR undoes itself, so the same function masks and unmasks; m(0) is wordMask.
uint16_t m(uint16_t w) { return uint16_t(w ^ wordMask); }

std::vector<CoderCase> coderCases()
{
    // A run costs two words, escape and count, so it saves something from three zeros on; two stay
    // as they are. A count of zero behind the escape marks the literal that would otherwise be
    // stored as the escape word.
    return {
        {"plain_words", {1, 0xFFFF, 0x1234}, {m(1), m(0xFFFF), m(0x1234)}},
        {"single_zero", {5, 0, 6}, {m(5), wordMask, m(6)}},
        {"two_zeros_are_two_masked_zeros", {5, 0, 0, 6}, {m(5), wordMask, wordMask, m(6)}},
        {"three_zeros_are_a_run", {5, 0, 0, 0, 6}, {m(5), escapeWord, m(3), m(6)}},
        {"run_to_the_end", {7, 0, 0, 0, 0}, {m(7), escapeWord, m(4)}},
        {"escaped_literal", {escapedLiteral, 1, escapedLiteral}, {escapeWord, wordMask, m(1), escapeWord, wordMask}},
        {"mask_value_itself", {wordMask, escapeWord}, {m(wordMask), m(escapeWord)}},
    };
}

TEST(WordCoder, EncodesAndDecodesEachForm)
{
    for (const CoderCase& c : coderCases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> stored = encode(c.plain);
        if (!c.stored.empty()) { EXPECT_EQ(stored, c.stored); }
        EXPECT_EQ(decode(stored, int64_t(c.plain.size())), c.plain);
    }
}

TEST(WordCoder, ZeroDataIsOneRunPer65535Words)
{
    struct Run {
        int64_t words;
        std::vector<uint16_t> stored;
    };
    // The count is one 16-bit word, so a run ends at 65535. What is left follows the usual rule:
    // one or two zeros are written singly, three start a new run.
    const Run runs[] = {
        {65534, {escapeWord, m(65534)}},
        {65535, {escapeWord, m(65535)}},
        {65536, {escapeWord, m(65535), wordMask}},
        {65537, {escapeWord, m(65535), wordMask, wordMask}},
        {65538, {escapeWord, m(65535), escapeWord, m(3)}},
        {3 * 65535 + 10, {escapeWord, m(65535), escapeWord, m(65535), escapeWord, m(65535), escapeWord, m(10)}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.words);
        std::vector<uint16_t> zeros(size_t(r.words), 0);
        std::vector<uint16_t> stored = encode(zeros);
        EXPECT_EQ(stored, r.stored);
        EXPECT_EQ(decode(stored, r.words), zeros);
    }
}

TEST(WordCoder, GivesUpWhenTheOutputWouldNotFit)
{
    // Escaped literals take two words each: twice the plain size cannot hold them.
    std::vector<uint16_t> literals(100, escapedLiteral);
    std::vector<uint8_t> plain = bytesOfWords(literals);
    // The 100 literals need 400 bytes and the plain text has 200, so this buffer is short by just
    // blockHeadBytes.
    std::vector<uint8_t> out(2 * plain.size() - blockHeadBytes);
    EXPECT_EQ(encodeWords(plain.data(), 100, out.data(), int64_t(out.size())), -1);
}

TEST(WordCoder, DecoderNeverWritesBeyondItsDestination)
{
    // The run claims 1000 words where the destination takes 10; it has to be cut there, and the
    // word behind it is not used.
    std::vector<uint16_t> stored = {escapeWord, m(1000), m(9)};
    std::vector<uint8_t> enc = bytesOfWords(stored);
    // Ten words take 20 bytes; the four behind them are guards.
    std::vector<uint8_t> out(20 + 4, 0xEE);
    EXPECT_EQ(decodeWords(enc.data(), int64_t(enc.size()), out.data(), 10), 10);
    EXPECT_EQ(out[20], 0xEE);
    EXPECT_EQ(out[23], 0xEE);
    // An escape with nothing behind it is damage.
    std::vector<uint8_t> cut = bytesOfWords({m(1), escapeWord});
    EXPECT_EQ(decodeWords(cut.data(), int64_t(cut.size()), out.data(), 10), -1);
}

TEST(WordCoder, WordSumCountsWholeWordsOnly)
{
    // Read as two little-endian 32-bit words, 1 and 0xFFFFFFFF, and half a word that is left over.
    uint8_t b[] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9, 9};
    EXPECT_EQ(wordSum(b, sizeof b), 0u);  // 1 + 0xFFFFFFFF wraps; the last two bytes do not count
}

} // namespace
