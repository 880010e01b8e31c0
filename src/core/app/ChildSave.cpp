/*
 * Saves data files from a forked process and collects the outcome in the program. start() makes a
 * pipe and forks; the copy sends framed reports, which the program gathers in buffer_ and parse()
 * sorts into results_, done_ and packed_. The end of the pipe marks the end of the copy: reap()
 * then collects its exit status and turns each file without a report into a failure. Both
 * processes rely on the frame and result formats defined here, so a change to a writing function
 * needs the same change in its reader.
 */
#include "core/app/ChildSave.h"

#include "core/app/ProcessMemory.h"
#include "core/state/Globals.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <QDataStream>
#include <QIODevice>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// Thread i touches only slot i of results and writes, so neither needs a lock; packed and ended
// may run on several threads at once and must guard what they share. The threads borrow locals by
// reference, which holds because they are joined before the function returns.
std::vector<IoResult> runWritesSideBySide(std::vector<std::unique_ptr<PreparedWrite>>& writes,
                                          const std::function<void(size_t, int64_t)>& packed,
                                          const std::function<void(size_t, const IoResult&)>& ended)
{
    std::vector<IoResult> results(writes.size());
    auto one = [&](size_t i) {
        if (packed) writes[i]->setPackedListener([&packed, i](int64_t n) { packed(i, n); });
        results[i] = writes[i]->run();
        writes[i].reset();  // its memory goes before the others end
        if (ended) ended(i, results[i]);
    };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < writes.size(); ++i) {
        try {
            threads.emplace_back(one, i);
        } catch (const std::system_error&) {
            // Without a thread this file is written on the calling thread, and the loop reaches
            // the next file only afterwards.
            one(i);
        }
    }
    for (std::thread& t : threads) t.join();
    writes.clear();
    return results;
}

namespace {
enum Report : uint8_t { Packed = 1, Ended = 2, Done = 3 };
// One byte of kind and two four-byte numbers, as frame() streams them: 1 + 4 + 4 = 9.
constexpr int frameHead = 9;  // kind, file, length

// A pipe may take fewer bytes than offered, so the loop goes on from where the last write stopped.
// An interrupted write is repeated; another error gives false.
bool writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

QByteArray frame(Report kind, uint32_t file, const QByteArray& payload)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << quint8(kind) << quint32(file) << quint32(payload.size());
    // Appended raw, since streaming a QByteArray would put a second length before it. A payload of
    // 8 bytes makes a frame of 17.
    out.append(payload);
    return out;
}

QByteArray resultBytes(const IoResult& r)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << qint32(r.code()) << quint32(r.messages().size());
    for (const IoResult::Message& m : r.messages()) s << quint8(m.level) << m.text;
    s << r.logLines();
    return out;
}

// Reads the fields in the order resultBytes() wrote them: code, message count, level and text of
// each message, log lines. The single code is given to each failure message.
IoResult resultOf(const QByteArray& bytes)
{
    QDataStream s(bytes);
    qint32 code = 0;
    quint32 n = 0;
    s >> code >> n;
    IoResult r;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        quint8 level = 0;
        QString text;
        s >> level >> text;
        switch (IoResult::Level(level)) {
        case IoResult::Level::Failure: r.fail(text, code); break;
        case IoResult::Level::Note: r.note(text); break;
        case IoResult::Level::Diagnostic: r.diagnostic(text); break;
        }
    }
    QStringList lines;
    s >> lines;
    for (const QString& line : lines) r.log(line);
    // A code that came without a failure message must still count as a failure, so one with an
    // empty text is added.
    if (code != 0 && r.ok()) r.fail(QString(), code);
    if (s.status() != QDataStream::Ok) r.fail(QString()).log(QStringLiteral("Speichern: Bericht des Schreibprozesses unlesbar"));
    return r;
}

// The forked copy: writes, reports and ends, never returning.
[[noreturn]] void runChild(int fd, pid_t parent, std::vector<std::unique_ptr<PreparedWrite>>& writes,
                           const std::function<IoResult()>& inCopy)
{
    // A program that dies takes its writer along: no file is written after it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and then no signal would come; a changed
    // parent id reveals this.
    if (::getppid() != parent) ::_exit(3);
    // The program's own handlers would act for the program: here a signal just ends the copy.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::signal(sig, SIG_DFL);
    ::signal(SIGPIPE, SIG_IGN);
    g.debug = 0;  // its timing lines would go to the program's protocol
    const auto start = std::chrono::steady_clock::now();
    // Taken before any work of the copy, so that the peak minus this value gives its growth.
    const int64_t shared = residentBytes();
    const IoResult before = inCopy ? inCopy() : IoResult();
    std::mutex m;
    auto send = [&](const QByteArray& bytes) {
        // The writing threads share one pipe. Without the lock the pieces of two long frames could
        // mix, and parse() would lose its place.
        std::lock_guard lock(m);
        writeAll(fd, bytes.constData(), size_t(bytes.size()));
    };
    if (!before.ok()) {
        // Nothing is written: the first file tells why, once, and every file keeps its previous version.
        for (size_t i = 0; i < writes.size(); ++i)
            send(frame(Ended, uint32_t(i), resultBytes(i == 0 ? before : IoResult::failure(QString()))));
    } else {
        runWritesSideBySide(
            writes,
            [&](size_t i, int64_t n) {
                QByteArray payload;
                QDataStream(&payload, QIODevice::WriteOnly) << qint64(n);
                send(frame(Packed, uint32_t(i), payload));
            },
            [&](size_t i, const IoResult& r) {
                // What came before the writes goes with the first file's report.
                send(frame(Ended, uint32_t(i), resultBytes(i == 0 ? IoResult(before).add(r) : r)));
            });
    }
    QByteArray payload;
    QDataStream(&payload, QIODevice::WriteOnly)
        << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        << qint64(std::max<int64_t>(0, peakResidentBytes() - shared));
    // The file number 0 is only a filler here: parse() handles this kind before it looks at the
    // number.
    send(frame(Done, 0, payload));
    ::_exit(0);
}
} // namespace

std::unique_ptr<ChildSave> ChildSave::start(std::vector<std::unique_ptr<PreparedWrite>>& writes,
                                            QStringList fileNames, std::function<void()> notify,
                                            const std::function<IoResult()>& inCopy, QString* why)
{
    int fds[2];
    // Close-on-exec keeps programs started meanwhile from inheriting the write end, which would
    // hold the pipe open after the copy has ended. The program closes its own write end after the
    // fork for the same reason: otherwise the end of the pipe would never be seen.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    const pid_t parent = ::getpid();
    const auto before = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // This call does not return, so what follows runs in the program alone.
        runChild(fds[1], parent, writes, inCopy);
    }
    const double forkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    ::close(fds[1]);
    if (pid < 0) {
        if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fds[0]);
        return nullptr;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    // The read end is non-blocking by now, because read() drains it until nothing is left and must
    // not stall the event loop there.
    std::unique_ptr<ChildSave> job(new ChildSave(fds[0], pid, std::move(fileNames), std::move(notify)));
    job->results_.resize(writes.size());
    job->done_.assign(writes.size(), false);
    // -1 stands until the copy reports a packed length.
    job->packed_.assign(writes.size(), -1);
    job->figures_.forkSeconds = forkSeconds;
    writes.clear();  // the copy writes them
    return job;
}

ChildSave::ChildSave(int fd, pid_t pid, QStringList fileNames, std::function<void()> notify)
    : fd_(fd), pid_(pid), names_(std::move(fileNames)), notify_(std::move(notify)),
      notifier_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read))
{
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        read(false);
        if (notify_) notify_();
    });
}

ChildSave::~ChildSave()
{
    // Once the copy has ended, the notifier has to go before the descriptor it watches is closed.
    join();
    notifier_.reset();
    ::close(fd_);
}

void ChildSave::join()
{
    if (reaped_) return;
    read(true);
}

// Drains the pipe into buffer_ and then parses it. Zero bytes mean that no write end is open any
// more; an unexpected error is treated alike, and both lead to reap(). With wait set, poll()
// sleeps while the pipe is empty, and parsing starts only after the pipe has ended.
void ChildSave::read(bool wait)
{
    char chunk[1 << 16];
    while (!closed_) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, n);
            continue;
        }
        if (n == 0) {
            closed_ = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            closed_ = true;
            break;
        }
        if (!wait) break;
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, -1);
    }
    parse();
    if (closed_) reap();
}

// Takes whole frames off the front of buffer_ and leaves a partial one for the next read: with a
// payload of 8 bytes, 16 bytes wait and 17 are taken. ended_ counts only the unbroken run of ended
// files from the start, so with files 0 and 2 done it stands at 1.
void ChildSave::parse()
{
    qsizetype at = 0;
    while (buffer_.size() - at >= frameHead) {
        QDataStream head(buffer_.mid(at, frameHead));
        quint8 kind = 0;
        quint32 file = 0, length = 0;
        head >> kind >> file >> length;
        if (buffer_.size() - at - frameHead < qsizetype(length)) break;
        const QByteArray payload = buffer_.mid(at + frameHead, qsizetype(length));
        at += frameHead + qsizetype(length);
        if (kind == Done) {
            double seconds = 0;
            qint64 growth = 0;
            QDataStream(payload) >> seconds >> growth;
            figures_.childSeconds = seconds;
            figures_.childGrowth = growth;
            continue;
        }
        if (file >= results_.size()) continue;
        if (kind == Packed) {
            qint64 n = -1;
            QDataStream(payload) >> n;
            packed_[file] = n;
        } else if (kind == Ended && !done_[file]) {
            results_[file] = resultOf(payload);
            done_[file] = true;
        }
    }
    buffer_.remove(0, at);
    while (ended_ < done_.size() && done_[ended_]) ++ended_;
}

void ChildSave::reap()
{
    if (reaped_) return;
    // A pipe at its end stays readable, so the notifier would otherwise fire again and again.
    notifier_->setEnabled(false);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // A file the copy did not report was not written: its previous version stands.
    const QString how = WIFSIGNALED(status) ? fmt(QStringLiteral("Signal %ld"), int64_t(WTERMSIG(status)))
                                            : fmt(QStringLiteral("Status %ld"), int64_t(WEXITSTATUS(status)));
    // The names are gathered in a pass of their own, because the message of the first unreported
    // file lists them all.
    QStringList lost;
    for (size_t i = 0; i < done_.size(); ++i)
        if (!done_[i]) lost << fmt(QStringLiteral("„%@“"), displayPath(qsizetype(i) < names_.size() ? names_[qsizetype(i)] : QString()));
    bool told = false;
    for (size_t i = 0; i < done_.size(); ++i) {
        if (done_[i]) continue;
        interrupted_ = true;
        // One message for all the files it did not write.
        results_[i] = told ? IoResult::failure(QString())
                           : IoResult::failure(fmt(QStringLiteral("%@||kann nicht gespeichert werden:|der Schreibvorgang "
                                                                  "wurde abgebrochen."),
                                                   lost.join(QStringLiteral(", "))));
        told = true;
        results_[i].log(fmt(QStringLiteral("Speichern: der Schreibprozess endete vor „%@“ (%@)"),
                            qsizetype(i) < names_.size() ? names_[qsizetype(i)] : QString(), how));
        done_[i] = true;
    }
    // Each slot holds a result now, so ended() equals count() when finished() turns true.
    ended_ = done_.size();
    reaped_ = true;
}
