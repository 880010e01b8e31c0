#pragma once
#include "core/files/IoResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

// The write of a module's file, taken where the records live and run later,
// on another thread: it owns everything it writes, so that the records may
// change meanwhile.
class PreparedWrite {
public:
    virtual ~PreparedWrite() = default;
    // Writes the file; once, on any thread.
    virtual IoResult run() = 0;
    // It failed while it was taken: run() only answers the failure.
    virtual bool failed() const { return false; }
    // Hears, on the thread that runs it, the packed dictionary's length once it is known.
    void setPackedListener(std::function<void(int64_t)> listener) { packed_ = std::move(listener); }

protected:
    void tellPacked(int64_t bytes) const
    {
        if (packed_) packed_(bytes);
    }

private:
    std::function<void(int64_t)> packed_;
};

// A write that was done (or failed) while it was taken; run() answers its result.
class SettledWrite : public PreparedWrite {
public:
    explicit SettledWrite(IoResult result) : result_(std::move(result)) {}
    IoResult run() override { return result_; }
    bool failed() const override { return !result_.ok(); }

private:
    IoResult result_;
};
