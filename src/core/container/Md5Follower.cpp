/*
 * Digests a growing run of bytes on its own thread while others still produce them. Producers
 * raise final_ through advance(), follow() hashes from done_ up to it, and total_, set by
 * whenDone() or digest(), tells the loop where to end. The mutex guards these marks but is not
 * held while hashing. digest() joins the thread and finishes whatever it left undone.
 */
#include "core/container/Md5Follower.h"

#include <algorithm>
#include <system_error>

Md5Follower::Md5Follower(const uint8_t* bytes) : bytes_(bytes)
{
    try {
        thread_ = std::thread([this] { follow(); });
    } catch (const std::system_error&) {
    }
}

Md5Follower::~Md5Follower() { abandon(); }

void Md5Follower::advance(int64_t final)
{
    {
        std::lock_guard lock(m_);
        if (final <= final_) return;
        final_ = final;
    }
    cv_.notify_all();
}

void Md5Follower::follow()
{
    for (;;) {
        int64_t upTo = 0;
        {
            std::unique_lock lock(m_);
            // Wakes for an abandon, for new bytes, or when the known total is reached. With done_
            // 100, final_ 300 and total_ 250, the next round hashes 100 to 250 and the one after
            // leaves the loop.
            cv_.wait(lock, [&] { return abandoned_ || final_ > done_ || (total_ >= 0 && done_ >= total_); });
            if (abandoned_) return;
            if (total_ >= 0 && done_ >= total_) break;
            upTo = total_ >= 0 ? std::min(final_, total_) : final_;
        }
        // Hashed without the lock so that advance() never waits for it; bytes below final_ no
        // longer change.
        md5_.update(bytes_ + done_, size_t(upTo - done_));
        std::lock_guard lock(m_);
        done_ = upTo;
        cv_.notify_all();
    }
    // Every byte is digested: the bytes are free for whoever waits to give them up.
    std::function<void()> done;
    {
        std::lock_guard lock(m_);
        digest_ = md5_.digest();
        made_ = true;
        madeOf_ = done_;
        // Moved out under the lock and called after it, so the callback runs once and may take its
        // time without blocking others.
        done = std::move(whenDone_);
    }
    if (done) done();
}

void Md5Follower::whenDone(int64_t total, std::function<void()> done)
{
    {
        std::lock_guard lock(m_);
        total_ = total;
        final_ = std::max(final_, total);
        whenDone_ = std::move(done);
    }
    cv_.notify_all();
}

Md5Digest Md5Follower::digest(int64_t total)
{
    {
        std::unique_lock lock(m_);
        total_ = total;
        final_ = std::max(final_, total);
        cv_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    // After the join no other thread writes these fields, so they are read without the lock.
    if (made_ && madeOf_ == total) return digest_;
    if (made_) return md5OfBytes(bytes_, size_t(total));  // asked for other bytes than it was told of
    // Without a thread, or with bytes the thread had not reached: made here.
    if (done_ < total) md5_.update(bytes_ + done_, size_t(total - done_));
    done_ = total;
    digest_ = md5_.digest();
    made_ = true;
    madeOf_ = total;
    if (std::function<void()> done = std::move(whenDone_)) done();
    return digest_;
}

void Md5Follower::abandon()
{
    {
        std::lock_guard lock(m_);
        abandoned_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}
