/*
 * Runs the prepared writes in order, on a thread of its own where one can be started, and
 * publishes progress through two atomics; start() must follow construction, as nothing is written
 * before it.
 */
#include "core/app/FileWriteJob.h"

#include <system_error>

FileWriteJob::FileWriteJob(std::vector<std::unique_ptr<PreparedWrite>> writes)
    : writes_(std::move(writes)), results_(writes_.size())
{
}

FileWriteJob::~FileWriteJob() { join(); }

void FileWriteJob::start(std::function<void()> notify)
{
    notify_ = std::move(notify);
    try {
        thread_ = std::jthread([this] { writeAll(); });
    } catch (const std::system_error&) {
        writeAll();
    }
}

void FileWriteJob::join()
{
    if (thread_.joinable()) thread_.join();
}

void FileWriteJob::writeAll()
{
    for (size_t i = 0; i < writes_.size(); ++i) {
        IoResult r = writes_[i]->run();
        writes_[i].reset();  // its copies go before the next file is written
        const bool ok = r.ok();
        results_[i] = std::move(r);
        // Raised only after the result is stored: whoever reads i + 1 through ended() may read
        // results_[i].
        ended_.store(i + 1, std::memory_order_release);
        if (notify_) notify_();
        if (!ok) break;
    }
    writes_.clear();
    finished_.store(true, std::memory_order_release);
    if (notify_) notify_();
}
