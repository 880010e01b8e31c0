/*
 * Writes a report file when a fatal signal arrives, then lets the process die of that same signal.
 * install does the work that may allocate beforehand: it fills the static path and text buffers,
 * loads the unwinder and sets the alternate stack before the handlers. From then on onFatalSignal,
 * writeReport and dieAsIntended use only these buffers, stack memory and low-level calls, because
 * the heap or a lock may be broken or held at the moment of the crash. Code added to that path
 * must keep to this.
 */
#include "platform/CrashHandler.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t pathRoom = 3072;

// What the handler writes, prepared outside it.
char folder[pathRoom];      // with its final "/"
char programName[256];
char versionLine[512];
// While false, writeReport leaves at once; the handlers still end the process.
bool haveFolder = false;
bool isInstalled = false;
// Set by the first entry and not cleared again, since that entry ends the process.
std::atomic_flag inHandler = ATOMIC_FLAG_INIT;
// The handler's own stack, so that a stack overflow can still be reported.
alignas(16) char altStack[64 * 1024];

// A fixed buffer filled without allocating; what does not fit is cut.
template <size_t N>
struct Text {
    char data[N];
    size_t len = 0;
    Text() { data[0] = '\0'; }
    void add(const char* s)
    {
        while (*s && len + 1 < N) data[len++] = *s++;
        data[len] = '\0';
    }
    // Digits are found lowest first and copied out backwards, with zeros up to the width: 7 with
    // width 2 gives "07", 255 in base 16 gives "ff". The 24 places hold the 20 decimal digits of
    // the largest 64-bit value; bases below 10 could need more.
    void addNumber(uint64_t v, int width = 0, int base = 10)
    {
        char digits[24];
        int n = 0;
        do {
            const int d = int(v % unsigned(base));
            digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
            v /= unsigned(base);
        } while (v != 0 && n < int(sizeof digits));
        while (n < width && n < int(sizeof digits)) digits[n++] = '0';
        while (n > 0 && len + 1 < N) data[len++] = digits[--n];
        data[len] = '\0';
    }
};

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

// Civil date and time in UTC of seconds since 1970 (no time-zone file is read in a handler).
struct Civil {
    int64_t year;
    unsigned month, day, hour, minute, second;
};
// Counts in years that begin on 1 March, which puts the leap day at the very end. For example
// 951782400 is day 11016, shifted to 730484: era 4, year 399 of it, day 365 of that year, giving
// 2000-02-29.
Civil civilOf(int64_t secs)
{
    int64_t days = secs / 86400;
    int64_t rest = secs % 86400;
    // Division rounds towards zero, so -1 second gives day 0 and rest -1; this turns it into day
    // -1 and rest 86399, the last second of 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    // An era is 400 years or 146097 days, after which the calendar repeats; the correction rounds
    // down for negative days.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so January and February are 10 and 11. They belong to the next
    // civil year, which is why the year gains 1 when m is at most 2.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {int64_t(yoe) + era * 400 + (m <= 2), m, d, unsigned(rest / 3600), unsigned(rest / 60 % 60),
            unsigned(rest % 60)};
}

void writeAll(int fd, const char* s, size_t n)
{
    // write may take only part of the bytes, so the rest is offered again; on an error the
    // remainder is given up.
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= size_t(w);
    }
}
template <size_t N>
void writeText(int fd, const Text<N>& t)
{
    writeAll(fd, t.data, t.len);
}

void writeReport(int sig, const siginfo_t* info)
{
    if (!haveFolder) return;
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    const Civil c = civilOf(now.tv_sec);

    Text<pathRoom + 400> path;
    path.add(folder);
    path.add(programName);
    path.add("_");
    path.addNumber(uint64_t(c.year), 4);
    path.add("-");
    path.addNumber(c.month, 2);
    path.add("-");
    path.addNumber(c.day, 2);
    path.add("-");
    path.addNumber(c.hour, 2);
    path.addNumber(c.minute, 2);
    path.addNumber(c.second, 2);
    path.add("_");
    path.addNumber(uint64_t(::getpid()));
    path.add(crashhandler::reportSuffix);
    // The report is written under this name and renamed after closing, so a reader looking for the
    // report suffix does not meet a half-written file.
    Text<pathRoom + 410> tmp;
    tmp.add(path.data);
    tmp.add(".tmp");

    // Mode 0600 keeps the report readable for the user alone.
    const int fd = ::open(tmp.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    Text<2048> head;
    head.add("Program: ");
    head.add(versionLine);
    head.add("\nSignal: ");
    head.addNumber(unsigned(sig));
    head.add(" (");
    head.add(signalName(sig));
    head.add(")\n");
    // SIGABRT normally comes from abort, not from a memory access, so there is no fault address to
    // show.
    if (info && sig != SIGABRT) {
        head.add("Address: 0x");
        head.addNumber(uint64_t(reinterpret_cast<uintptr_t>(info->si_addr)), 0, 16);
        head.add("\n");
    }
    head.add("Time: ");
    head.addNumber(uint64_t(c.year), 4);
    head.add("-");
    head.addNumber(c.month, 2);
    head.add("-");
    head.addNumber(c.day, 2);
    head.add(" ");
    head.addNumber(c.hour, 2);
    head.add(":");
    head.addNumber(c.minute, 2);
    head.add(":");
    head.addNumber(c.second, 2);
    head.add(" UTC\nProcess: ");
    head.addNumber(uint64_t(::getpid()));
    head.add("\n\nBacktrace:\n");
    // Written before the backtrace is taken, so the head is already in the file should unwinding a
    // damaged stack fail.
    writeText(fd, head);
    void* frames[64];
    // The frames go straight to the descriptor through backtrace_symbols_fd; backtrace_symbols
    // would allocate.
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    ::close(fd);
    ::rename(tmp.data, path.data);
}

// Ending by the signal itself, not by a plain exit, lets the parent process see the true cause and
// the system write its core dump where enabled. The default action must be back before the signal
// is raised again.
[[noreturn]] void dieAsIntended(int sig)
{
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    // The signal is blocked while its handler runs: unblocked, the default action ends the process.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::raise(sig);
    // The raised signal waits as pending until this call, which delivers it.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::_exit(128 + sig);  // only when the default action did not end it
}

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    if (inHandler.test_and_set()) {
        // Another thread writes the report; it ends the process when done.
        timespec pause = {0, 100'000'000};
        // 50 pauses of 0.1 seconds: after about five seconds the process ends even if the report
        // is not done.
        for (int i = 0; i < 50; ++i) ::nanosleep(&pause, nullptr);
        dieAsIntended(sig);
    }
    writeReport(sig, info);
    dieAsIntended(sig);
}

bool copyInto(char* to, size_t room, const QByteArray& from)
{
    // Refuses instead of cutting, as a shortened path would name another folder. The closing zero
    // needs a byte: 255 bytes fit into 256, 256 do not.
    if (size_t(from.size()) >= room) return false;
    std::memcpy(to, from.constData(), size_t(from.size()));
    to[from.size()] = '\0';
    return true;
}

} // namespace

namespace crashhandler {

// With XDG_STATE_HOME unset, the name "app" gives .local/state/app/crashes/ below the home folder.
QString reportFolder(const QString& name)
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the desktop does.
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QLatin1Char('/') + name + QStringLiteral("/crashes/");
}

bool install(const QString& reportFolder, const QString& name, const QString& version)
{
    QString dir = reportFolder;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    // Each step runs only if the one before succeeded. A failure turns reports off, yet the
    // handlers are still set below.
    haveFolder = QDir().mkpath(dir) && copyInto(folder, sizeof folder, QFile::encodeName(dir))
        && copyInto(programName, sizeof programName, QFile::encodeName(name));
    // A version line too long for its buffer is cut, not refused.
    const QByteArray v = version.toUtf8().left(sizeof versionLine - 1);
    copyInto(versionLine, sizeof versionLine, v);

    // The first backtrace loads the unwinder, which allocates: never in the handler.
    void* frames[4];
    ::backtrace(frames, 4);

    // The alternate stack counts only for the thread that calls install.
    stack_t ss = {};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa = {};
    sa.sa_sigaction = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    // SA_ONSTACK uses the stack set above. SA_RESETHAND restores the default action on entry, so
    // the same signal cannot run the handler twice.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    bool all = true;
    // &= does not stop early: the remaining signals get their handler even after one has failed.
    for (int sig : fatalSignals) all &= sigaction(sig, &sa, nullptr) == 0;
    // installed() speaks of the handlers alone, while the answer here also requires the folder.
    isInstalled = all;
    return haveFolder && all;
}

bool installed() { return isInstalled; }

} // namespace crashhandler
