/*
 * Announces one service and browses for one service type through Avahi's client library, passing
 * what it finds to the Listener. Both publish and browse begin with ensureClient, which makes the
 * shared client or replaces a failed one; after that Avahi's events come in on the Qt loop through
 * AvahiCallbacks and drive clientState, groupState, browsed and resolved. An announcement waits
 * until the client is running and starts over under another name after a collision. A browse event
 * opens a resolver for its place, and the resolver's answers, once within bounds, reach the
 * listener as TXT updates. The Avahi objects are held as raw pointers and must be freed before the
 * client they belong to.
 */
#include "sync/discovery/AvahiDiscovery.h"

#include "core/text/Format.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

namespace {
// Cuts trailing dots, so "_x._tcp." becomes "_x._tcp": Avahi takes the domain as a separate
// argument.
QByteArray avahiType(const QString& type)
{
    QByteArray t = type.toUtf8();
    while (t.endsWith('.')) t.chop(1);
    return t;
}

// The caller owns the list and frees it with avahi_string_list_free. Values are passed with their
// size, so zero bytes in them survive; an empty record gives a null list, which Avahi takes as an
// empty one.
AvahiStringList* makeTxt(const TxtRecord& txt)
{
    AvahiStringList* list = nullptr;
    for (auto it = txt.begin(); it != txt.end(); ++it)
        list = avahi_string_list_add_pair_arbitrary(list, it.key().constData(),
                                                    reinterpret_cast<const uint8_t*>(it.value().constData()),
                                                    size_t(it.value().size()));
    return list;
}

// The entries "key=value" (values may be any bytes); false past the bounds.
bool readTxt(AvahiStringList* list, TxtRecord& out)
{
    int entries = 0;
    int64_t bytes = 0;
    for (AvahiStringList* l = list; l; l = avahi_string_list_get_next(l)) {
        const size_t size = avahi_string_list_get_size(l);
        bytes += int64_t(size);
        // Checked before the entry is copied, so the 33rd entry or the 4097th byte ends the
        // reading. What was read until then stays in out, and the caller must go by the result.
        if (++entries > AvahiDiscovery::maxTxtEntries || bytes > AvahiDiscovery::maxTxtBytes) return false;
        const QByteArray entry(reinterpret_cast<const char*>(avahi_string_list_get_text(l)), qsizetype(size));
        // Only the first '=' separates: "a=b=c" is key "a" with value "b=c". An entry without '='
        // is a key with an empty value, and one that begins with '=' is skipped.
        const qsizetype eq = entry.indexOf('=');
        const QByteArray key = eq < 0 ? entry : entry.left(eq);
        // The first of a key counts, as DNS-SD has it.
        if (!key.isEmpty() && !out.contains(key)) out.insert(key, eq < 0 ? QByteArray() : entry.mid(eq + 1));
    }
    return true;
}
} // namespace

// Avahi's callbacks, with its types, handed on to the object.
struct AvahiCallbacks {
    static void client(AvahiClient* c, AvahiClientState state, void* self)
    {
        static_cast<AvahiDiscovery*>(self)->clientState(c, int(state));
    }
    static void group(AvahiEntryGroup* g, AvahiEntryGroupState state, void* self)
    {
        static_cast<AvahiDiscovery*>(self)->groupState(g, int(state));
    }
    static void browse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                       const char* name, const char*, const char*, AvahiLookupResultFlags, void* self)
    {
        static_cast<AvahiDiscovery*>(self)->browsed(int(interface), int(protocol), int(event), name);
    }
    static void resolve(AvahiServiceResolver* r, AvahiIfIndex interface, AvahiProtocol protocol,
                        AvahiResolverEvent event, const char* name, const char*, const char*, const char*,
                        const AvahiAddress* address, uint16_t, AvahiStringList* txt, AvahiLookupResultFlags,
                        void* self)
    {
        QString where;
        TxtRecord record;
        bool tooLarge = false;
        const bool ok = event == AVAHI_RESOLVER_FOUND;
        // On a failure event there is no address or TXT to read, so resolved gets empty ones and
        // ok false.
        if (ok) {
            // An address of another family leaves the text empty, while the TXT record is still
            // passed on.
            if (address && address->proto == AVAHI_PROTO_INET) {
                char text[AVAHI_ADDRESS_STR_MAX] = {};
                avahi_address_snprint(text, sizeof text, address);
                where = QString::fromLatin1(text);
            }
            tooLarge = !readTxt(txt, record);
        }
        static_cast<AvahiDiscovery*>(self)->resolved(r, ok, int(interface), int(protocol), name, where, record,
                                                     tooLarge);
    }
};

AvahiDiscovery::AvahiDiscovery(std::function<void(const QString&)> log, std::function<void(const QString&)> problem)
    : log_(std::move(log)), problem_(std::move(problem))
{
}

// The client goes here, before the members are destroyed, because it still uses poll_ until it is
// freed.
AvahiDiscovery::~AvahiDiscovery()
{
    stop();
    dropClient();
}

// Reports a problem once while it stays the same, so that repeated attempts without a daemon don't
// fill the log. ensureClient clears the memory when a client is made, and the same problem can
// then be reported anew.
void AvahiDiscovery::note(const QString& problem)
{
    if (problem == lastProblem_) return;
    lastProblem_ = problem;
    if (problem_) problem_(problem);
    else if (log_) log_(problem);
}

bool AvahiDiscovery::ensureClient()
{
    // A failed client doesn't recover, so it is dropped with its group, browser and resolvers, and
    // a new one is made below.
    if (client_ && avahi_client_get_state(client_) == AVAHI_CLIENT_FAILURE) dropClient();
    if (client_) return true;
    int error = 0;
    // Without the no-fail flag this returns null when no daemon runs, instead of waiting for one.
    // The callback can already run inside the call.
    AvahiClient* c = avahi_client_new(poll_.poll(), AvahiClientFlags(0), AvahiCallbacks::client, this, &error);
    if (!c) {
        note(fmt(QStringLiteral("Avahi nicht erreichbar (%@): der Server wird nur über die eingestellte Adresse "
                                "gefunden"),
                 QString::fromUtf8(avahi_strerror(error))));
        return false;
    }
    client_ = c;
    lastProblem_.clear();
    return true;
}

// The order matters: avahi_client_free also frees the objects made from the client, so freeing
// them afterwards would free them twice.
void AvahiDiscovery::dropClient()
{
    for (auto& [place, r] : resolvers_)
        if (r) avahi_service_resolver_free(r);
    resolvers_.clear();
    seen_.clear();
    if (browser_) avahi_service_browser_free(browser_);
    browser_ = nullptr;
    if (group_) avahi_entry_group_free(group_);
    group_ = nullptr;
    if (client_) avahi_client_free(client_);
    client_ = nullptr;
}

void AvahiDiscovery::clientState(AvahiClient* c, int state)
{
    // addService and groupState work with client_, which ensureClient sets only after
    // avahi_client_new has returned.
    if (!client_) client_ = c;  // called from inside avahi_client_new
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        // The group is empty after the reset below, or missing with a new client; a service that
        // is still registered is not added a second time.
        if (publishing_ && (!group_ || avahi_entry_group_is_empty(group_))) addService();
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host name is being settled: the service is announced again once it is.
        if (group_) avahi_entry_group_reset(group_);
        break;
    case AVAHI_CLIENT_FAILURE:
        // The client is given back at the next use, outside its own callback.
        note(fmt(QStringLiteral("Avahi: %@"), QString::fromUtf8(avahi_strerror(avahi_client_errno(c)))));
        break;
    default:
        break;
    }
}

// Fills the group from the stored name, type, port and TXT record and commits it. True means the
// request was accepted; whether the name holds is told later through groupState.
bool AvahiDiscovery::addService()
{
    if (!client_) return false;
    if (!group_) group_ = avahi_entry_group_new(client_, AvahiCallbacks::group, this);
    if (!group_) {
        note(fmt(QStringLiteral("Avahi: %@"), QString::fromUtf8(avahi_strerror(avahi_client_errno(client_)))));
        return false;
    }
    AvahiStringList* txt = makeTxt(txt_);
    const QByteArray name = name_.toUtf8();
    // The null domain and host stand for the daemon's defaults. The list is put into the request
    // during the call, so it can be freed right after it.
    int r = avahi_entry_group_add_service_strlst(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                 name.constData(), type_.constData(), nullptr, nullptr, port_, txt);
    avahi_string_list_free(txt);
    // A name already taken on this machine is refused at once. It goes the same way as a collision
    // found later on the network: groupState picks another name and calls addService again.
    if (r == AVAHI_ERR_COLLISION) {
        groupState(group_, AVAHI_ENTRY_GROUP_COLLISION);
        return true;
    }
    // Entries are announced only once the group is committed.
    if (r >= 0) r = avahi_entry_group_commit(group_);
    if (r < 0) {
        note(fmt(QStringLiteral("Avahi: %@ kann nicht angekündigt werden (%@)"), name_,
                 QString::fromUtf8(avahi_strerror(r))));
        return false;
    }
    return true;
}

void AvahiDiscovery::groupState(AvahiEntryGroup* g, int state)
{
    // Avahi can call back while avahi_entry_group_new is still running, before group_ is set; such
    // early events are ignored.
    if (g != group_) return;
    if (state == AVAHI_ENTRY_GROUP_COLLISION) {
        // Another machine (a copy of this one's system, say) has the name: the next free one.
        char* next = avahi_alternative_service_name(name_.toUtf8().constData());
        const QString taken = name_;
        name_ = QString::fromUtf8(next);
        avahi_free(next);
        if (log_) log_(fmt(QStringLiteral("Name %@ ist vergeben, angekündigt als %@"), taken, name_));
        // The group must be emptied first, or the old entry would stay in it beside the renamed
        // one.
        avahi_entry_group_reset(group_);
        addService();
    } else if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
        if (log_) log_(fmt(QStringLiteral("Angekündigt als %@"), name_));
    } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
        note(fmt(QStringLiteral("Avahi: %@"), QString::fromUtf8(avahi_strerror(avahi_client_errno(client_)))));
    }
}

bool AvahiDiscovery::publish(const QString& name, const QString& type, uint16_t port, const TxtRecord& txt)
{
    if (!ensureClient()) return false;
    // Withdraws an earlier announcement, so that publishing again replaces it.
    if (group_) avahi_entry_group_reset(group_);
    wantedName_ = name_ = name;
    type_ = avahiType(type);
    port_ = port;
    txt_ = txt;
    // Set before the state is asked: if the client isn't running yet, clientState finds the flag
    // later and adds the service then.
    publishing_ = true;
    if (avahi_client_get_state(client_) == AVAHI_CLIENT_S_RUNNING) return addService();
    return true;  // announced once the daemon has settled its host name
}

// Changes the record of a registered service in place, without withdrawing its name. Before
// registration the record is only kept, addService takes it along later, and the result tells
// whether an announcement is wanted at all.
bool AvahiDiscovery::setTxt(const TxtRecord& txt)
{
    txt_ = txt;
    if (!client_ || !group_ || avahi_entry_group_is_empty(group_)) return publishing_;
    AvahiStringList* list = makeTxt(txt_);
    const int r = avahi_entry_group_update_service_txt_strlst(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                              AvahiPublishFlags(0), name_.toUtf8().constData(),
                                                              type_.constData(), nullptr, list);
    avahi_string_list_free(list);
    if (r < 0 && log_) log_(fmt(QStringLiteral("setTXTRecordData Error %@"), QString::fromUtf8(avahi_strerror(r))));
    return r >= 0;
}

bool AvahiDiscovery::browse(const QString& type, Listener listener)
{
    if (!ensureClient()) return false;
    if (browser_) avahi_service_browser_free(browser_);
    // The old resolvers and counts belong to the previous listener and type; left in place, they
    // would keep browsed from reporting the same services to the new listener.
    for (auto& [place, r] : resolvers_)
        if (r) avahi_service_resolver_free(r);
    resolvers_.clear();
    seen_.clear();
    listener_ = std::move(listener);
    browseType_ = avahiType(type);
    browser_ = avahi_service_browser_new(client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, browseType_.constData(),
                                         nullptr, AvahiLookupFlags(0), AvahiCallbacks::browse, this);
    if (!browser_) {
        note(fmt(QStringLiteral("Avahi: %@"), QString::fromUtf8(avahi_strerror(avahi_client_errno(client_)))));
        return false;
    }
    return true;
}

// Turns events per place into events per name. A service seen on two interfaces counts 2 in seen_:
// found is called at the first, removed only when both are gone.
void AvahiDiscovery::browsed(int interface, int protocol, int event, const char* name)
{
    if (event == AVAHI_BROWSER_FAILURE) {
        note(fmt(QStringLiteral("Avahi: %@"), QString::fromUtf8(avahi_strerror(avahi_client_errno(client_)))));
        return;
    }
    if (!name || (event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE)) return;
    const QString service = QString::fromUtf8(name);
    const auto place = std::make_tuple(interface, protocol, service);
    if (event == AVAHI_BROWSER_NEW) {
        // A place already known must not be counted twice, or its count would never get back to 0.
        if (resolvers_.count(place)) return;
        // Only IPv4 addresses: the sync connects over IPv4.
        resolvers_[place] = avahi_service_resolver_new(client_, AvahiIfIndex(interface), AvahiProtocol(protocol), name,
                                                       browseType_.constData(), nullptr,
                                                       AVAHI_PROTO_INET, AvahiLookupFlags(0), AvahiCallbacks::resolve,
                                                       this);
        if (++seen_[service] == 1 && listener_.found) listener_.found(service);
        return;
    }
    auto it = resolvers_.find(place);
    if (it == resolvers_.end()) return;
    if (it->second) avahi_service_resolver_free(it->second);
    resolvers_.erase(it);
    if (--seen_[service] > 0) return;
    seen_.remove(service);
    if (listener_.removed) listener_.removed(service);
}

void AvahiDiscovery::resolved(AvahiServiceResolver* r, bool ok, int interface, int protocol, const char* name,
                              const QString& address, const TxtRecord& txt, bool txtTooLarge)
{
    const QString service = QString::fromUtf8(name ? name : "");
    auto it = resolvers_.find(std::make_tuple(interface, protocol, service));
    // Ignores an answer whose place is gone or now has another resolver.
    if (it == resolvers_.end() || it->second != r) return;
    if (!ok) {
        // The error is read before the resolver is freed, since freeing it may talk to the daemon.
        if (log_) log_(fmt(QStringLiteral("Avahi: %@ nicht aufgelöst (%@)"), service,
                           QString::fromUtf8(avahi_strerror(avahi_client_errno(client_)))));
        avahi_service_resolver_free(r);
        it->second = nullptr;  // the place stays counted until the service goes
        return;
    }
    if (txtTooLarge) {
        if (log_) log_(fmt(QStringLiteral("didUpdateTXTRecordData: %@ zu groß"), service));
        // The resolver stays, so a later record within the bounds is still passed on.
        return;
    }
    // A resolver that succeeded is kept open, so this runs again when the peer changes its TXT
    // record.
    if (listener_.txtUpdated) listener_.txtUpdated(service, txt, address);
}

// Ends announcing and browsing but keeps the client, so a later publish or browse can use it
// again. With publishing_ off, a client that returns to running adds nothing.
void AvahiDiscovery::stop()
{
    publishing_ = false;
    for (auto& [place, r] : resolvers_)
        if (r) avahi_service_resolver_free(r);
    resolvers_.clear();
    seen_.clear();
    if (browser_) avahi_service_browser_free(browser_);
    browser_ = nullptr;
    if (group_) avahi_entry_group_free(group_);
    group_ = nullptr;
    listener_ = {};
}
