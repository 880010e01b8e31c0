#pragma once
#include <cstdint>

// The handler of system power notifications; answers whether the system may sleep.
// Sleep is refused for 300 s after the last sync activity.
bool powerCallback(uint32_t messageType);
