#pragma once

// The allocator's settings for this program: set at the start, before the
// threads that read the data files begin. A setting given in the environment
// ("MIMALLOC_...") stays as given.
void setAllocatorOptions();
