/*
 * Keeps the clock in force behind one pointer, which starts at the system clock and can be
 * exchanged while the program runs.
 */
#include "core/units/Clock.h"

#include <QThread>
#include <chrono>

namespace {
class SystemClock : public Clock {
public:
    int64_t msClock() override
    {
        using namespace std::chrono;
        // steady_clock has no fixed calendar origin, so only differences between two readings mean
        // anything.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    int64_t usClock() override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

SystemClock systemClock;
Clock* current = &systemClock;
} // namespace

Clock& programClock() { return *current; }
// Only the pointer is kept: an installed clock must live until another one replaces it.
void setClock(Clock* c) { current = c ? c : &systemClock; }

void sleepMs(int64_t ms)
{
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}
