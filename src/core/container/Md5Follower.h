#pragma once
#include "core/crypto/Md5.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// The MD5 digest of bytes that become final from the front while others are
// still being made (decrypted), made on a thread of its own, so that the
// digest neither waits for the end nor holds up what follows. The bytes stay
// in place until digest() or abandon() returns. Where no thread can start,
// digest() makes it alone.
class Md5Follower {
public:
    explicit Md5Follower(const uint8_t* bytes);
    Md5Follower(const Md5Follower&) = delete;
    Md5Follower& operator=(const Md5Follower&) = delete;
    ~Md5Follower();  // abandons

    // The bytes [0, final) are final; a smaller count than before changes nothing.
    void advance(int64_t final);
    // The bytes [0, total) are all there are, and final: once they are
    // digested, done runs (on the follower's thread; in digest() where there
    // is none), and the bytes are not read any more. Not after an abandon.
    void whenDone(int64_t total, std::function<void()> done);
    // Waits until the bytes [0, total) are digested: their digest.
    Md5Digest digest(int64_t total);
    // Nothing more comes: the thread ends without a digest.
    void abandon();

private:
    void follow();

    const uint8_t* bytes_;
    std::mutex m_;
    std::condition_variable cv_;
    int64_t final_ = 0;
    int64_t total_ = -1;  // known once digest() is asked
    bool abandoned_ = false;
    Md5Stream md5_;
    int64_t done_ = 0;  // digested by the thread, which alone touches md5_ while it runs
    std::function<void()> whenDone_;  // run once the bytes up to total_ are digested
    bool made_ = false;               // digest_ holds the digest of the first madeOf_ bytes
    int64_t madeOf_ = 0;
    Md5Digest digest_{};
    std::thread thread_;
};
