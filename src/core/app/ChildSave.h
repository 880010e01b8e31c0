#pragma once
#include "core/app/SaveJob.h"
#include "core/files/IoResult.h"
#include "core/modules/PreparedWrite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;

// Runs the writes side by side, each on a thread of its own (here, one after
// the other, where no thread can start), and answers their results in order.
// packed and ended are called on the writing threads.
std::vector<IoResult> runWritesSideBySide(std::vector<std::unique_ptr<PreparedWrite>>& writes,
                                          const std::function<void(size_t, int64_t)>& packed = {},
                                          const std::function<void(size_t, const IoResult&)>& ended = {});

// The data files of one save written by a forked copy of the program: the
// copy sees the records as they were at the fork, whatever the program does
// meanwhile, so that nothing is copied or packed on the event loop. The copy
// runs only our own code (no event loop, no protocol, no boxes): it packs,
// encrypts and writes each file on a thread of its own and tells of each file
// (its packed length, its end with the messages and protocol lines) through a
// pipe, which the event loop reads. It dies with the program.
class ChildSave : public SaveJob {
public:
    // Forks. notify runs on the event loop after each report read; inCopy runs
    // in the copy before its writes start, and when it fails no file is
    // written (its result is the first file's; otherwise its lines go with
    // that file's report). Null, with the reason in why, when no copy can be
    // made; the writes are then untouched.
    static std::unique_ptr<ChildSave> start(std::vector<std::unique_ptr<PreparedWrite>>& writes,
                                            QStringList fileNames, std::function<void()> notify,
                                            const std::function<IoResult()>& inCopy, QString* why);
    ~ChildSave() override;  // waits for the copy
    ChildSave(const ChildSave&) = delete;
    ChildSave& operator=(const ChildSave&) = delete;

    size_t count() const override { return results_.size(); }
    size_t ended() const override { return ended_; }
    bool finished() const override { return reaped_; }
    const IoResult& result(size_t i) const override { return results_[i]; }
    int64_t packedBytes(size_t i) const override { return packed_[i]; }
    void join() override;
    // The copy ended before it had told of every file.
    bool interrupted() const { return interrupted_; }

    // What the save cost, for the benchmarks.
    struct Figures {
        double forkSeconds = 0;    // fork() itself, on the event loop
        double childSeconds = 0;   // the copy's whole work
        int64_t childGrowth = 0;   // the copy's resident memory beyond what it shared at the start
    };
    const Figures& figures() const { return figures_; }

private:
    ChildSave(int fd, pid_t pid, QStringList fileNames, std::function<void()> notify);
    // Reads what has come; wait blocks until the copy has ended.
    void read(bool wait);
    void parse();
    void reap();

    int fd_;
    pid_t pid_;
    QStringList names_;
    std::function<void()> notify_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray buffer_;
    std::vector<IoResult> results_;
    std::vector<bool> done_;
    std::vector<int64_t> packed_;
    size_t ended_ = 0;
    bool closed_ = false;
    bool reaped_ = false;
    bool interrupted_ = false;
    Figures figures_;
};
