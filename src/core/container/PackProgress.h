#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

// How far the bytes of a dictionary being packed are final, for the threads
// that encrypt, digest and write them meanwhile.
class PackProgress {
public:
    void advance(int64_t ready)
    {
        {
            std::lock_guard lock(m_);
            ready_ = ready;
        }
        cv_.notify_all();
    }
    // The packing failed: nobody waits for more.
    void abandon()
    {
        {
            std::lock_guard lock(m_);
            abandoned_ = true;
        }
        cv_.notify_all();
    }
    // Waits until the first n bytes are final; false when the packing was abandoned.
    bool waitFor(int64_t n)
    {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return ready_ >= n || abandoned_; });
        return ready_ >= n;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int64_t ready_ = 0;
    bool abandoned_ = false;
};
