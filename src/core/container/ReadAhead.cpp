#include "core/container/ReadAhead.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
ReadAhead::Hook& hook()
{
    static ReadAhead::Hook h;
    return h;
}
} // namespace

void ReadAhead::setHookForTest(Hook h) { hook() = std::move(h); }

namespace {
// The buffers being given back on threads of their own.
struct GivingBack {
    std::mutex m;
    std::condition_variable cv;
    int running = 0;
};
GivingBack& givingBack()
{
    static GivingBack* g = new GivingBack;  // outlives the threads still freeing at exit
    return *g;
}
} // namespace

void ReadAhead::FreeDeleter::operator()(uint8_t* p) const
{
    // Giving a buffer of hundreds of MB back to the system took 25-100 ms
    // here (its pages are unmapped on every core): a large one goes on a
    // thread of its own, so that the caller's next step does not wait for it.
    if (p && large) {
        GivingBack& b = givingBack();
        {
            std::lock_guard lock(b.m);
            ++b.running;
        }
        try {
            std::thread([p, &b] {
                std::free(p);
                std::lock_guard lock(b.m);
                --b.running;
                b.cv.notify_all();
            }).detach();
            return;
        } catch (const std::system_error&) {
            std::lock_guard lock(b.m);
            --b.running;
        }
    }
    std::free(p);
}

void ReadAhead::waitForBuffersGivenBack()
{
    GivingBack& b = givingBack();
    std::unique_lock lock(b.m);
    b.cv.wait(lock, [&] { return b.running == 0; });
}

ReadAhead::~ReadAhead()
{
    stop_ = true;
    for (std::thread& t : threads_) t.join();
    if (fd_ >= 0) ::close(fd_);
}

int64_t ReadAhead::startOf(int64_t k) const
{
    return k == 0 ? 0 : std::min(size_, sizes_.firstPiece + (k - 1) * sizes_.piece);
}

ReadAhead::Opened ReadAhead::start(const QString& path)
{
    done_ = true;  // until the read starts
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return Opened::CannotOpen;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Opened::CannotOpen;
    size_ = st.st_size > 0 ? int64_t(st.st_size) : 0;
    if (size_ == 0) return Opened::Ok;
    sizes_ = Sizes<ReadAheadSizes>::current();
    data_ = std::unique_ptr<uint8_t, FreeDeleter>(static_cast<uint8_t*>(std::malloc(size_t(size_))),
                                                  FreeDeleter{size_ >= sizes_.largeBuffer});
    if (!data_) return Opened::NoMemory;
    // Small pages: the read touches every page of the buffer first, and fresh
    // 2 MB pages came four to six times slower than small ones where measured.
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    pieces_ = size_ <= sizes_.firstPiece ? 1 : 2 + (size_ - sizes_.firstPiece - 1) / sizes_.piece;
    got_.assign(size_t(pieces_), -1);
    done_ = false;
    // A few threads: one copy from the page cache is slower than the cipher behind it.
    const int64_t readers = std::min<int64_t>(pieces_, 4);
    for (int64_t i = 0; i < readers; ++i) {
        {
            std::lock_guard lock(m_);
            ++running_;
        }
        try {
            threads_.emplace_back([this] { readPieces(); });
        } catch (const std::system_error&) {
            std::lock_guard lock(m_);
            if (--running_ == 0) done_ = true;
            cv_.notify_all();
            break;
        }
    }
    if (threads_.empty()) {
        {
            std::lock_guard lock(m_);
            ++running_;
            done_ = false;
        }
        readPieces();
    }
    return Opened::Ok;
}

void ReadAhead::readPieces()
{
    for (int64_t k = next_.fetch_add(1); k < pieces_ && !stop_.load(std::memory_order_relaxed);
         k = next_.fetch_add(1)) {
        const int64_t a = startOf(k), want = startOf(k + 1) - a;
        int64_t got = 0;
        const int e = hook() ? hook()(a) : 0;
        while (!e && got < want) {
            const ssize_t n = ::pread(fd_, data_.get() + a + got, size_t(want - got), off_t(a + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // cut short, or an I/O error: what was read stays
            got += n;
        }
        pieceRead(k, got);
        if (got < want) break;
    }
    std::lock_guard lock(m_);
    if (--running_ == 0) done_ = true;
    cv_.notify_all();
}

void ReadAhead::pieceRead(int64_t k, int64_t got)
{
    std::lock_guard lock(m_);
    got_[size_t(k)] = got;
    // Nothing after a piece that came short counts: later pieces are not taken.
    if (got < startOf(k + 1) - startOf(k)) stop_ = true;
    while (front_ < pieces_ && got_[size_t(front_)] >= 0) {
        const int64_t whole = startOf(front_ + 1) - startOf(front_);
        read_.store(startOf(front_) + std::min(got_[size_t(front_)], whole), std::memory_order_release);
        if (got_[size_t(front_)] < whole) break;
        ++front_;
    }
    cv_.notify_all();
}

bool ReadAhead::waitFor(int64_t end)
{
    if (read_.load(std::memory_order_acquire) >= end) return true;
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return done_ || read_.load(std::memory_order_acquire) >= end; });
    return read_.load(std::memory_order_acquire) >= end;
}

int64_t ReadAhead::finish()
{
    {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return done_; });
    }
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    return read_.load(std::memory_order_acquire);
}
