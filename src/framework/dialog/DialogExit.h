#pragma once
#include <cstdint>

// How an edit dialog or a pick list was left; the last one is also kept in g.lastButton.
enum DialogExit : uint8_t {
    ExitOk = 0,
    ExitCancel = 1,
    ExitNext = 2,
    ExitPrevious = 3,
    // The field-separator question: keep the numbers of the file, give new ones.
    ExitOldNumbers = 4,
    ExitNewNumbers = 5,
};
