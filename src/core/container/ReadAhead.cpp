#include "core/container/ReadAhead.h"

#include "core/files/LargePages.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
// The front (header, small tables) comes first in a short piece; the rest in
// pieces long enough for few calls, short enough that the cipher starts early.
constexpr int64_t firstPiece = int64_t(256) << 10;
constexpr int64_t piece = int64_t(8) << 20;

ReadAhead::Hook& hook()
{
    static ReadAhead::Hook h;
    return h;
}
} // namespace

void ReadAhead::setHookForTest(Hook h) { hook() = std::move(h); }

void ReadAhead::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

ReadAhead::~ReadAhead()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
}

ReadAhead::Opened ReadAhead::start(const QString& path)
{
    done_ = true;  // until the read starts
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return Opened::CannotOpen;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Opened::CannotOpen;
    size_ = st.st_size > 0 ? int64_t(st.st_size) : 0;
    if (size_ > 0) {
        data_.reset(static_cast<uint8_t*>(std::malloc(size_t(size_))));
        if (!data_) return Opened::NoMemory;
        adviseLargePages(data_.get(), uint64_t(size_));
        posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    done_ = false;
    try {
        thread_ = std::thread([this] { readAll(); });
    } catch (const std::system_error&) {
        readAll();
    }
    return Opened::Ok;
}

void ReadAhead::readAll()
{
    int64_t at = 0;
    while (at < size_ && !stop_.load(std::memory_order_relaxed)) {
        const int64_t want = std::min(at == 0 ? firstPiece : piece, size_ - at);
        if (hook()) {
            if (const int e = hook()(at)) {
                errno = e;
                break;
            }
        }
        const ssize_t got = ::pread(fd_, data_.get() + at, size_t(want), off_t(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // cut short, or an I/O error: what was read stays
        at += got;
        read_.store(at, std::memory_order_release);
        std::lock_guard lock(m_);
        cv_.notify_all();
    }
    std::lock_guard lock(m_);
    done_ = true;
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
    if (thread_.joinable()) thread_.join();
    return read_.load(std::memory_order_acquire);
}
