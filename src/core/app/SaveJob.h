#pragma once
#include "core/files/IoResult.h"

#include <cstddef>
#include <cstdint>

// The write of one save's data files, running beside the event loop, as the
// saver follows it: which files have ended (in their order) and how.
class SaveJob {
public:
    virtual ~SaveJob() = default;
    virtual size_t count() const = 0;
    // Files, from the first, whose write has ended; their results may be read.
    virtual size_t ended() const = 0;
    // Nothing is left to write.
    virtual bool finished() const = 0;
    virtual const IoResult& result(size_t i) const = 0;
    // The packed dictionary's length of file i once it is known, else -1.
    virtual int64_t packedBytes(size_t) const { return -1; }
    // Waits until every file has ended.
    virtual void join() = 0;
};
