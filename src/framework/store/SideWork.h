#pragma once
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

// Work done after a company start beside the event loop, so that the first
// search of a large list finds what it needs prepared: each job runs in slices
// of a few milliseconds on the event loop, between which keys, clicks and
// timers are handled. A job keeps its progress where it works (a store) and
// must leave what it made true when records change between its slices; a
// search that comes first does the rest itself, as it would without the job.
class SideWork : public QObject {
public:
    // One slice of a job: works until the deadline (steadyMicroseconds) and
    // answers whether the job is done.
    using Job = std::function<bool(int64_t deadline)>;

    static SideWork& instance();
    // Longest slice, microseconds.
    static constexpr int64_t sliceUs = 8'000;

    void add(Job job);
    // Drops the jobs (a company start puts in those of the new company).
    void clear();
    bool idle() const { return jobs_.empty(); }
    // Runs every job to its end now.
    void finish();
    // The longest slice run so far and the end of the last job (steadyMicroseconds), for the benchmarks.
    int64_t longestSlice() const { return longest_; }
    int64_t finishedAt() const { return finishedAt_; }

    static int64_t steadyMicroseconds();

private:
    SideWork();
    void slice();
    std::vector<Job> jobs_;
    QTimer timer_;
    int64_t longest_ = 0;
    int64_t finishedAt_ = 0;
};
