/*
 * Carries termination signals into the Qt event loop through a pipe: the handler writes the signal
 * number as one byte, the notifier wakes, and readSignal() emits it.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int pipeFds[2] = {-1, -1};

void onSignal(int sig)
{
    // Only async-signal-safe work here: hand the number to the main thread.
    unsigned char n = static_cast<unsigned char>(sig);
    ssize_t ignored = ::write(pipeFds[1], &n, 1);
    (void)ignored;
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // Without a pipe no handler is installed and notifier_ stays null, which isInstalled()
    // reports. Non-blocking ends let readSignal() drain the pipe and stop when it is empty.
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

void TerminationSignals::readSignal()
{
    unsigned char n = 0;
    while (::read(pipeFds[0], &n, 1) == 1) emit terminationRequested(int(n));
}
