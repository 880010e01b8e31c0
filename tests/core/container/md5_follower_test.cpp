#include "core/container/Md5Follower.h"

#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

QByteArray bytes(qsizetype n)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i) b[i] = char((i * 31 + i / 251) & 0xFF);
    return b;
}

const uint8_t* data(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }

TEST(Md5Follower, TheDigestIsThatOfTheWholeBytesHoweverTheyBecameFinal)
{
    const QByteArray b = bytes(3'000'001);
    const Md5Digest whole = md5OfData(b);
    struct Case {
        const char* name;
        std::vector<int64_t> steps;
    } cases[] = {
        {"never advanced", {}},
        {"all at once", {3'000'001}},
        {"in pieces", {1, 64, 65, 1'000'000, 2'999'999}},
        {"steps back are ignored", {2'000'000, 10, 2'500'000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Md5Follower f(data(b));
        for (int64_t s : c.steps) f.advance(s);
        EXPECT_EQ(f.digest(b.size()), whole);
    }
    Md5Follower empty(data(b));
    EXPECT_EQ(empty.digest(0), md5OfBytes(nullptr, 0));
}

TEST(Md5Follower, FollowsBytesMadeOnAnotherThread)
{
    const QByteArray source = bytes(8 << 20);
    QByteArray target(source.size(), '\0');
    Md5Follower f(data(target));
    std::thread maker([&] {
        for (qsizetype at = 0; at < source.size(); at += 1 << 20) {
            std::memcpy(target.data() + at, source.constData() + at, 1 << 20);
            f.advance(at + (1 << 20));
        }
    });
    maker.join();
    EXPECT_EQ(f.digest(target.size()), md5OfData(source));
}

TEST(Md5Follower, AbandonedItEndsWithoutWaiting)
{
    const QByteArray b = bytes(1 << 20);
    {
        Md5Follower f(data(b));
        f.advance(1000);
        f.abandon();
    }
    Md5Follower g(data(b));
    g.advance(500);
    // Destroyed without a digest: joins, never waits for bytes that do not come.
}

// Told where the bytes end, it digests them without being asked and then says
// so once, before anyone waits for the digest; the bytes may go then.
TEST(Md5Follower, ToldTheEndItSaysOnceWhenTheBytesAreDone)
{
    const QByteArray source = bytes(3'000'001);
    struct Case {
        const char* name;
        bool advancedBefore;  // the bytes were all final before it was told
        bool askedAtOnce;     // digest() asked right away instead of after the note
    } cases[] = {
        {"told after the bytes", true, false},
        {"told at the start", false, false},
        {"asked at once", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray copy = source;
        std::mutex m;
        std::condition_variable cv;
        int notes = 0;
        Md5Follower f(data(copy));
        if (c.advancedBefore) f.advance(copy.size());
        f.whenDone(copy.size(), [&] {
            std::lock_guard lock(m);
            ++notes;
            cv.notify_all();
        });
        if (!c.askedAtOnce) {
            std::unique_lock lock(m);
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return notes == 1; }));
            copy.fill('\0');  // given up: the digest no longer reads them
        }
        EXPECT_EQ(f.digest(source.size()), md5OfData(source));
        EXPECT_EQ(notes, 1);
    }
    // Abandoned first: the note never comes.
    int notes = 0;
    {
        Md5Follower f(data(source));
        f.abandon();
        f.whenDone(source.size(), [&] { ++notes; });
    }
    EXPECT_EQ(notes, 0);
}

} // namespace
