#pragma once
#include <cstdint>

// How an edit dialog or a pick list was left; the windows keep the last one
// (the application object's last button), where a new dialog puts Return.
enum DialogExit : uint8_t {
    ExitOk = 0,
    ExitCancel = 1,
    ExitNext = 2,
    ExitPrevious = 3,
    // The field-separator question: keep the numbers of the file, give new ones.
    ExitOldNumbers = 4,
    ExitNewNumbers = 5,
};
