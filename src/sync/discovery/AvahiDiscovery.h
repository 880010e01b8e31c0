#pragma once
#include "sync/discovery/Discovery.h"
#include "sync/discovery/QtAvahiPoll.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <tuple>

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;

// Discovery through the Avahi daemon (over the system D-Bus), on Qt's event
// loop. Where no daemon runs, publish and browse answer false and the reason
// is logged once until a daemon answers again. A TXT record that comes in is
// passed on only within bounds (entries, bytes).
class AvahiDiscovery : public Discovery {
public:
    // log: the protocol's line for what happens here; problem: for what keeps
    // the discovery from working (written whatever the protocol's setting).
    AvahiDiscovery(std::function<void(const QString&)> log, std::function<void(const QString&)> problem = {});
    ~AvahiDiscovery() override;

    bool publish(const QString& name, const QString& type, uint16_t port, const TxtRecord& txt) override;
    bool browse(const QString& type, Listener listener) override;
    bool setTxt(const TxtRecord& txt) override;
    void stop() override;
    QString publishedName() const override { return name_; }

    // Received TXT records larger than this, or with more entries, are dropped.
    static constexpr int maxTxtBytes = 4096;
    static constexpr int maxTxtEntries = 32;

private:
    bool ensureClient();
    void dropClient();
    void clientState(AvahiClient* client, int state);
    void groupState(AvahiEntryGroup* group, int state);
    bool addService();
    void browsed(int interface, int protocol, int event, const char* name);
    void resolved(AvahiServiceResolver* r, bool ok, int interface, int protocol, const char* name,
                  const QString& address, const TxtRecord& txt, bool txtTooLarge);
    void note(const QString& problem);

    friend struct AvahiCallbacks;

    std::function<void(const QString&)> log_, problem_;
    QtAvahiPoll poll_;
    AvahiClient* client_ = nullptr;
    AvahiEntryGroup* group_ = nullptr;
    AvahiServiceBrowser* browser_ = nullptr;
    // One resolver per place a service is seen (network interface, protocol, name).
    std::map<std::tuple<int, int, QString>, AvahiServiceResolver*> resolvers_;
    QHash<QString, int> seen_;  // places per name
    QString name_, wantedName_;
    QByteArray type_, browseType_;
    uint16_t port_ = 0;
    TxtRecord txt_;
    bool publishing_ = false;
    Listener listener_;
    QString lastProblem_;
};
