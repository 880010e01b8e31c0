#pragma once
#include <QDateTime>
#include <cstdint>

// The program's clocks. Tests install their own to control time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t msClock() = 0;   // monotonic milliseconds
    virtual int64_t usClock() = 0;   // monotonic microseconds
    virtual QDateTime now() = 0;     // wall-clock time
};

// The clock in force (the system clock unless a test installed one).
Clock& programClock();
// Installs a clock (nullptr restores the system clock); the caller keeps ownership.
void setClock(Clock* c);

inline int64_t msClock() { return programClock().msClock(); }
inline int64_t usClock() { return programClock().usClock(); }
// Lets the current thread sleep (negative counts as 0).
void sleepMs(int64_t ms);

// A clock a test moves by hand.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 12, 19), QTime(10, 0)))
        : now_(start) {}
    int64_t msClock() override { return ms_; }
    int64_t usClock() override { return ms_ * 1000; }
    QDateTime now() override { return now_.addMSecs(ms_ - startMs); }
    void advanceMs(int64_t ms) { ms_ += ms; }
    void setNow(QDateTime t) { now_ = t.addMSecs(startMs - ms_); }

private:
    static constexpr int64_t startMs = 1'000'000;
    int64_t ms_ = startMs;
    QDateTime now_;
};
