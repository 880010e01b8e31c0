/*
 * Connects the program to systemd-logind, so that it can hold off sleep and hears when sleep
 * begins and ends. Registration subscribes to the signal, stores the handler, takes the delay lock
 * and starts the poll timer. Each lock is an open file descriptor and lasts as long as the member
 * holding it.
 */
#include "platform/LogindPowerMonitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace {
const char* service = "org.freedesktop.login1";
const char* path = "/org/freedesktop/login1";
const char* manager = "org.freedesktop.login1.Manager";
} // namespace

LogindPowerMonitor::LogindPowerMonitor(QObject* parent) : PowerMonitor(parent)
{
    poll_.setInterval(30'000);
    connect(&poll_, &QTimer::timeout, this, &LogindPowerMonitor::pollSleepAllowed);
}

bool LogindPowerMonitor::registerForSystemPower(Handler handler)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(service)).value()) return false;
    // Without this signal neither sleep nor waking would be noticed, so a failure here ends
    // registration before any lock is taken.
    bool ok = bus.connect(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(manager),
                          QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    if (!ok) return false;
    handler_ = std::move(handler);
    delayLock_ = inhibit(QStringLiteral("sleep"), QStringLiteral("delay"));
    poll_.start();
    return true;
}

QDBusUnixFileDescriptor LogindPowerMonitor::inhibit(const QString& what, const QString& mode)
{
    QDBusInterface login(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(manager),
                         QDBusConnection::systemBus());
    QDBusReply<QDBusUnixFileDescriptor> reply =
        login.call(QStringLiteral("Inhibit"), what, QStringLiteral("Tavolin2"),
                   QStringLiteral("Synchronisation"), mode);
    // A refused or failed call gives an invalid descriptor, which means no lock; for the block
    // lock the next poll then tries again.
    return reply.isValid() ? reply.value() : QDBusUnixFileDescriptor();
}

void LogindPowerMonitor::pollSleepAllowed()
{
    if (!handler_) return;
    bool allow = handler_(CanSystemSleep);
    // The lock is taken only when the answer changes, not anew at each poll.
    if (!allow && !blockLock_.isValid())
        blockLock_ = inhibit(QStringLiteral("sleep"), QStringLiteral("block"));
    else if (allow && blockLock_.isValid())
        blockLock_ = QDBusUnixFileDescriptor();  // closing the descriptor releases the lock
}

void LogindPowerMonitor::prepareForSleep(bool start)
{
    if (!handler_) return;
    if (start) {
        handler_(SystemWillSleep);
        // Give the connections two seconds to close, then let the machine sleep.
        QTimer::singleShot(2000, this, [this] { delayLock_ = QDBusUnixFileDescriptor(); });
    } else {
        handler_(SystemHasPoweredOn);
        // The lock was given up to let the machine sleep, so the next sleep needs a new one.
        if (!delayLock_.isValid()) delayLock_ = inhibit(QStringLiteral("sleep"), QStringLiteral("delay"));
    }
}
