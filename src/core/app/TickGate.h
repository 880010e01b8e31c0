#pragma once
#include <cstdint>

// Lets a working tick through four times a second. A 250 ms timer keeps its
// phase, so a tick may come a little early or, after a late one, sooner than
// 250 ms; it still counts as long as it is not ahead of its slot by more than
// the slack. Ticks that crowd in after a blocked main thread are dropped.
class TickGate {
public:
    static constexpr int64_t period_ms = 250;
    static constexpr int64_t slack_ms = 25;

    bool pass(int64_t now_ms)
    {
        if (started_ && now_ms < due_ - slack_ms) return false;
        int64_t next = due_ + period_ms;
        int64_t fromNow = now_ms + period_ms - slack_ms;
        due_ = !started_ || fromNow > next ? fromNow : next;
        started_ = true;
        return true;
    }
    void reset() { started_ = false; due_ = 0; }

private:
    bool started_ = false;
    int64_t due_ = 0;
};
