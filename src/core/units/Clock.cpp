#include "core/units/Clock.h"

#include <chrono>

namespace {
class SystemClock : public Clock {
public:
    int64_t msClock() override
    {
        using namespace std::chrono;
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
void setClock(Clock* c) { current = c ? c : &systemClock; }
