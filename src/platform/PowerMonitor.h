#pragma once
#include <QObject>
#include <cstdint>
#include <functional>

// System power notifications. The handler gets one of the messages below and
// answers whether the system may sleep (only asked for CanSystemSleep).
class PowerMonitor : public QObject {
    Q_OBJECT
public:
    enum Message : uint32_t {
        CanSystemSleep = 0xE0000270,
        SystemWillSleep = 0xE0000280,
        SystemHasPoweredOn = 0xE0000300,
    };
    using Handler = std::function<bool(uint32_t message)>;

    using QObject::QObject;
    // Starts listening; false when the system's power service is not reachable.
    virtual bool registerForSystemPower(Handler handler) = 0;
};
