#pragma once
#include <cstdint>

// Which exit buttons a dialog shows and which one takes Return. Return goes
// to the button of the last exit, so that stepping through a list with
// Return keeps its direction; when that button is hidden (Previous on the
// first row, Next not offered) Return falls back to OK.
struct DialogButtons {
    enum class Target { Ok, Next, Previous };
    bool nextShown = false;
    bool previousShown = false;
    Target returnTarget = Target::Ok;
    friend bool operator==(const DialogButtons&, const DialogButtons&) = default;
};

DialogButtons dialogButtons(uint8_t lastExit, bool showNextButton, int64_t dispPos);
