#pragma once
#include "core/state/Sizes.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The pieces a file is read in, and the least buffer given back on a thread
// of its own (Sizes<ReadAheadSizes>); a read keeps those it started with.
struct ReadAheadSizes {
    // The front (header, small tables) comes first in a short piece; the rest
    // in pieces long enough for few calls, short enough that the cipher starts early.
    int64_t firstPiece = int64_t(256) << 10;
    int64_t piece = int64_t(8) << 20;
    int64_t largeBuffer = int64_t(16) << 20;  // from here a buffer is given back beside
};

// A whole file read into memory in pieces on threads of their own, so that
// its front can be worked on (decrypted) while the rest is still being read;
// the pieces are taken in order by a few threads, and what is read counts from
// the front. Read, not mapped: a file cut short by another program while it
// is read (or one on a network volume) must end the read early, not raise a
// bus error. Where no thread can start, start() reads the whole file itself.
class ReadAhead {
public:
    enum class Opened { Ok, CannotOpen, NoMemory };

    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();  // stops a read still going on

    // Opens path and starts reading it: size() is the size the file had then.
    Opened start(const QString& path);
    int64_t size() const { return size_; }
    const uint8_t* data() const { return data_.get(); }
    // The same bytes for their owner to change where they are read (not beyond what is read).
    uint8_t* writableData() { return data_.get(); }

    // Waits until the bytes [0, end) are read; false when the read ended
    // before them (the file was cut short or could not be read further).
    // Usable on any thread.
    bool waitFor(int64_t end);
    // Waits for the read to end: the bytes read, fewer than size() when it ended early.
    int64_t finish();
    // Gives the bytes back at once, after finish(), when nobody reads them any more.
    void giveBack() { data_.reset(); }

    // Tests: called before each piece is read, with its offset; an errno it
    // answers fails that read.
    using Hook = std::function<int(int64_t offset)>;
    static void setHookForTest(Hook hook);
    // Waits until every buffer given back on a thread of its own is back with
    // the system (the benchmarks measure memory only then).
    static void waitForBuffersGivenBack();

private:
    int64_t startOf(int64_t piece) const;
    void readPieces();
    // Piece k ended with got bytes: the front moves on past every whole piece.
    void pieceRead(int64_t k, int64_t got);

    struct FreeDeleter {
        FreeDeleter() : large(false) {}
        explicit FreeDeleter(bool aside) : large(aside) {}
        void operator()(uint8_t* p) const;
        bool large;  // given back on a thread of its own
    };
    std::unique_ptr<uint8_t, FreeDeleter> data_;
    int64_t size_ = 0;
    ReadAheadSizes sizes_;
    int fd_ = -1;
    int64_t pieces_ = 0;
    std::atomic<int64_t> next_{0};   // the next piece to take
    std::atomic<int64_t> read_{0};   // the bytes read from the front
    std::atomic<bool> stop_{false};  // no piece is to be taken any more
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<int64_t> got_;  // per piece: its bytes once read, else -1
    int64_t front_ = 0;         // the first piece not read whole
    int running_ = 0;
    bool done_ = false;         // no byte comes any more
    std::vector<std::thread> threads_;
};
