#pragma once
#include "platform/PowerMonitor.h"

#include <QDBusUnixFileDescriptor>
#include <QTimer>

// Power notifications from systemd-logind over the system D-Bus. logind does
// not ask whether sleep is allowed, so the answer to CanSystemSleep is polled
// and held as a "block" inhibitor; a "delay" inhibitor gives the program time
// to close its connections before the machine sleeps.
class LogindPowerMonitor : public PowerMonitor {
    Q_OBJECT
public:
    explicit LogindPowerMonitor(QObject* parent = nullptr);
    bool registerForSystemPower(Handler handler) override;

private slots:
    void prepareForSleep(bool start);
    void pollSleepAllowed();

private:
    QDBusUnixFileDescriptor inhibit(const QString& what, const QString& mode);

    Handler handler_;
    QDBusUnixFileDescriptor delayLock_;
    QDBusUnixFileDescriptor blockLock_;
    QTimer poll_;
};
