#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>

// A TXT record: keys and their values, which may be any bytes.
using TxtRecord = QMap<QByteArray, QByteArray>;

// Announcing this machine as a service on the local network and finding the
// others of the same type (DNS-SD). The program's backend is Avahi; a test puts
// a bus of its own in its place.
class Discovery {
public:
    struct Listener {
        // A service of the type appeared (once per name, however many networks it is seen on).
        std::function<void(const QString& name)> found;
        // Its TXT record arrived or changed; address: the IPv4 address its host resolved to.
        std::function<void(const QString& name, const TxtRecord& txt, const QString& address)> txtUpdated;
        // It is gone from every network it was seen on.
        std::function<void(const QString& name)> removed;
    };

    virtual ~Discovery() = default;

    // Announces the service and browses for its type; false where no daemon
    // can be reached (then nothing is announced and nothing is found).
    // type: "_name._tcp." as the program names it.
    virtual bool publish(const QString& name, const QString& type, uint16_t port, const TxtRecord& txt) = 0;
    virtual bool browse(const QString& type, Listener listener) = 0;
    // A new TXT record for the announced service.
    virtual bool setTxt(const TxtRecord& txt) = 0;
    // Withdraws the service and stops browsing.
    virtual void stop() = 0;
    // The name the service is announced under: the one asked for, or, when
    // another machine holds that name already, the next free one ("name #2").
    virtual QString publishedName() const = 0;
};
