#pragma once
#include "core/app/SaveJob.h"
#include "core/files/IoResult.h"
#include "core/modules/PreparedWrite.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// The data files of one save, written one after the other on a thread of
// their own from what was taken of them; the first failure ends it. The
// thread reads nothing but the prepared writes and tells of each file through
// notify, which only posts to the thread that started the job: results and
// messages are read there, once a file's write has ended.
class FileWriteJob : public SaveJob {
public:
    explicit FileWriteJob(std::vector<std::unique_ptr<PreparedWrite>> writes);
    FileWriteJob(const FileWriteJob&) = delete;
    FileWriteJob& operator=(const FileWriteJob&) = delete;
    ~FileWriteJob() override;  // waits for the thread

    // notify is called on the writing thread after each file and once more at
    // the end. Without a thread the files are written here, before start returns.
    void start(std::function<void()> notify);
    // Waits until every file has been written or one failed.
    void join() override;

    size_t count() const override { return results_.size(); }
    // Files whose write has ended; their results may be read.
    size_t ended() const override { return ended_.load(std::memory_order_acquire); }
    // Nothing is left to write (the thread ends right after).
    bool finished() const override { return finished_.load(std::memory_order_acquire); }
    const IoResult& result(size_t i) const override { return results_[i]; }

private:
    void writeAll();

    std::vector<std::unique_ptr<PreparedWrite>> writes_;
    std::vector<IoResult> results_;
    std::function<void()> notify_;
    std::atomic<size_t> ended_{0};
    std::atomic<bool> finished_{false};
    std::jthread thread_;
};
