// A program that installs the crash handler and crashes as it is told:
//   crash_child <reports folder> <program name> <version line> segv|abort|fpe
#include "platform/CrashHandler.h"

#include <QString>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {
int* volatile nowhere = nullptr;

[[gnu::noinline]] void writeThroughNull() { *nowhere = 1; }
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) return 2;
    // No core file of the test's crash.
    rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    crashhandler::install(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]));
    if (std::strcmp(argv[4], "segv") == 0) writeThroughNull();
    else if (std::strcmp(argv[4], "abort") == 0) std::abort();
    else if (std::strcmp(argv[4], "fpe") == 0) std::raise(SIGFPE);
    return 3;  // not crashed
}
