/*
 * Runs queued jobs in short slices from a timer on the event loop. add() starts the timer, slice()
 * works from the front of the queue until its deadline and stops the timer once the queue is
 * empty, and finish() does the same work in one go.
 */
#include "framework/store/SideWork.h"

#include <chrono>
#include <limits>

SideWork& SideWork::instance()
{
    static SideWork* work = new SideWork;  // lives for the run, like the event loop
    return *work;
}

SideWork::SideWork()
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { slice(); });
}

int64_t SideWork::steadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SideWork::add(Job job)
{
    jobs_.push_back(std::move(job));
    if (!timer_.isActive()) timer_.start();
}

void SideWork::clear()
{
    jobs_.clear();
    timer_.stop();
}

void SideWork::slice()
{
    const int64_t start = steadyMicroseconds();
    const int64_t deadline = start + sliceUs;
    while (!jobs_.empty() && steadyMicroseconds() < deadline) {
        // Taken out while it runs: a job may add others.
        Job job = std::move(jobs_.front());
        jobs_.erase(jobs_.begin());
        // An unfinished job goes back to the front, ahead of jobs it added, so jobs end in order.
        if (!job(deadline)) jobs_.insert(jobs_.begin(), std::move(job));
    }
    const int64_t end = steadyMicroseconds();
    longest_ = std::max(longest_, end - start);
    if (jobs_.empty()) {
        timer_.stop();
        finishedAt_ = end;
    }
}

void SideWork::finish()
{
    while (!jobs_.empty()) {
        Job job = std::move(jobs_.front());
        jobs_.erase(jobs_.begin());
        // Even without a deadline a job may answer false, so it's called until done.
        while (!job(std::numeric_limits<int64_t>::max())) {
        }
    }
    timer_.stop();
    finishedAt_ = steadyMicroseconds();
}
