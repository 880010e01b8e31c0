#pragma once
#include <cstdint>

// The filter numbers of the accounts list. Every filter but Deleted leaves
// the deleted accounts out; the first two also the accounts kontoVisible
// hides (inactive ones included, unless "ShowKontoInaktive" is on).
namespace KontoFilter {
enum : int64_t {
    Money = 0,     // money accounts
    Contra = 1,    // contra accounts
    Changed = 2,   // "Changed"
    Unsynced = 3,  // "Changed" or waiting to be sent (only a machine in a network offers it)
    Deleted = 4,
};
}

// The accounts the list shows are money accounts (1) or contra accounts (0):
// filter 0 shows money accounts, every other filter the contra view.
inline uint16_t kontoViewKindOfFilter(int64_t filter) { return filter == KontoFilter::Money ? 1 : 0; }
