#pragma once
#include <cstdint>

// What a machine grants its partners before they have proved anything. The
// firm has a few dozen machines and a block is at most SYNC_COMMAND_MAX bytes,
// which a LAN carries in well under a second; the bounds are far above that,
// so a partner that keeps to the protocol never meets them.
struct ConnectionLimits {
    int maxConnections = 64;             // open at once, in all
    int maxPerAddress = 8;               // open at once from one address
    int64_t maxHeldBytes = 64'000'000;   // received bytes of blocks not yet complete, all connections together
    int64_t blockDeadline_ms = 60'000;   // a block is complete this long after its header
    int64_t statusDeadline_ms = 60'000;  // the partner's status record has come this long after the opening
    int64_t summaryInterval_ms = 60'000; // repeated lines are summed up at least this often
};
