#pragma once
#include "core/app/TickGate.h"

#include <cstdint>
#include <functional>

// The application's 0.25 s tick: gated until a company has started and while
// the progress window pumps the event loop, then the day change, the update
// check and its waiting feed, the controller's tick, the welcome step, the
// 24-hour unsaved-data warning, the diagnostic switches and the appearance.
// The windows library's timer calls run().
class AppTick {
public:
    explicit AppTick(std::function<void()> controllerTick) : controllerTick_(std::move(controllerTick)) {}
    void run();

    // State, visible for tests.
    TickGate gate;
    int64_t counter = -1;
    int64_t lastDay = 0;  // the day of the last working tick, to see the day change
    bool welcomeDone = false;

private:
    std::function<void()> controllerTick_;
};

// The program's one tick, driving the controller's.
AppTick& appTick();
