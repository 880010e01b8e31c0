/*
 * Forwards the program's calls to the site, which holds lists and connections, to the endpoint,
 * which exists only after createSyncServer, and to the optional Bonjour object. Passes keep
 * themselves going: one that sent something starts a short timer, which runs the next. Most
 * questions about this machine's role go through a ClientList made on the spot, so a changed role
 * counts at once.
 */
#include "sync/services/RealSyncServices.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/SyncState.h"
#include "core/text/Format.h"
#include "framework/store/RecordStore.h"
#include "sync/connection/SyncConnection.h"
#include "sync/discovery/ClBonjour.h"
#include "sync/dispatch/SyncList.h"
#include "sync/net/SyncEndpoint.h"
#include "sync/services/NetworkMenuModel.h"
#include "sync/site/SyncHost.h"
#include "sync/site/SyncKey.h"
#include "sync/site/SyncSite.h"
#include "sync/tracking/ChangeTracking.h"
#include "sync/tracking/ClientList.h"

namespace {
constexpr int followingPass_ms = 10;
constexpr int64_t warnPause_ms = 10'000;
} // namespace

RealSyncServices::RealSyncServices(SyncHost& host, SyncSite& site, QHostAddress listenOn)
    : host_(host), site_(site), listenOn_(std::move(listenOn))
{
    nextPass_.setSingleShot(true);
    nextPass_.setInterval(followingPass_ms);
    connect(&nextPass_, &QTimer::timeout, this, [this] {
        // Only passes started by the timer ask for permission; a direct call of sendSyncAll does
        // not. A refused pass is not retried here, so the chain rests until someone calls
        // sendSyncAll again.
        if (mayPass_ && !mayPass_()) return;
        sendSyncAll();
    });
}

RealSyncServices::~RealSyncServices() = default;

void RealSyncServices::shutdown()
{
    // The timer goes first, so no pass starts during the teardown; then the announcement, so that
    // the machine is no longer offered while its endpoint closes.
    nextPass_.stop();
    if (bonjour_) bonjour_->stopBonjourServer();
    if (endpoint_) endpoint_->stopConnection();
    endpoint_.reset();
    site_.idleCheck();  // lets the closed connections go
}

// ---- Connections

bool RealSyncServices::createSyncServer(int64_t port)
{
    // The old endpoint is stopped before its successor replaces it. The new one is only created
    // here and stays idle until startConnection.
    if (endpoint_) endpoint_->stopConnection();
    setMaxBlocksFromSettings();
    site_.setKey(companySyncKey(), syncIv());
    // Ports outside 1 to 65535 fall back to the default: 0 and 70000 both give 46412, while 5000
    // stays.
    const quint16 p = port > 0 && port < 65536 ? quint16(port) : quint16(46412);
    endpoint_ = std::make_unique<SyncEndpoint>(site_, p, listenOn_);
    return true;
}

void RealSyncServices::startConnection()
{
    if (endpoint_) endpoint_->startConnection();
}

void RealSyncServices::stopConnection()
{
    if (endpoint_) endpoint_->stopConnection();
}

int RealSyncServices::countReadyConnections() { return site_.countReadyConnections(); }

void RealSyncServices::startBonjourServer()
{
    if (bonjour_) bonjour_->startBonjourServer();
}

void RealSyncServices::stopBonjourServer()
{
    if (bonjour_) bonjour_->stopBonjourServer();
}

void RealSyncServices::reconnect()
{
    if (bonjour_) bonjour_->reconnect();
}

void RealSyncServices::changeClientActive(int64_t clientNo)
{
    ClientList clients(host_);
    const int64_t station = clients.station();
    // A client has just the server as partner, so clientNo plays no part and the connection is
    // simply restarted.
    if (station >= 2) {
        stopConnection();
        startConnection();
    } else if (station == 1) {
        const Value c = clients.find(clientNo);
        const QString name = c.isDict() ? dicString(c.toDict(), KEY("ClientName")) : QString();
        // An unknown number asks nothing, and any answer other than the last button leaves the
        // client in the list.
        if (c.isDict()
            && askBox(removeClientQuestion(name), QStringLiteral("Nein"), QString(), QStringLiteral("Ja"),
                      BoxAnswer::First)
                   == BoxAnswer::Last)
            site_.removeClient(clientNo);
    }
    setNetworkMenu(true, true);
}

// ---- Passes and counters

int64_t RealSyncServices::sendSyncAll()
{
    const int64_t sent = site_.sendSyncAll();
    // The single-shot timer restarts after each pass that sent something; a pass with nothing to
    // send ends the chain.
    if (sent > 0) nextPass_.start();
    return sent;
}

void RealSyncServices::checkAnzChanged(bool secondCounter) { site_.recount(secondCounter); }

void RealSyncServices::setNetworkMenu(bool build, bool redraw)
{
    if (menuShow_) menuShow_(networkMenuModel(host_, site_.countReadyConnections()), build, redraw);
    // A machine without a network gets an empty note, which hides an earlier one.
    if (menuNote_) menuNote_(ClientList(host_).station() > 0 ? syncKeyNote() : QString());
}

void RealSyncServices::clearSyncFlags()
{
    // The controller has asked the user already.
    for (const auto& l : site_.lists()) {
        // Null for a list whose data is not loaded, such as the bookkeeping formats without a
        // bookkeeping.
        RecordStore* s = l->store();
        if (!s) continue;
        for (int i = 0; i < s->count(); ++i) {
            Dict d = s->dict(i);
            ::clearSyncKeys(d);
        }
        s->reset();
        s->setListChanged(true);
    }
    // Only after all records have lost their keys, since the pending state is built anew from
    // them.
    site_.rebuildPending();
    setNetworkMenu(true, true);
}

void RealSyncServices::updateActiveClients() { ClientList(host_).updateActiveClients(); }

void RealSyncServices::pruneClients() { ClientList(host_).pruneClients(); }

void RealSyncServices::warnNotConnected(const QString& what)
{
    // "WarnNotConnected" is on unless the settings say otherwise.
    const Value* warn = host_.settings().find(KEY("WarnNotConnected"));
    // Only clients are warned; the server and a machine alone have no server to miss.
    if (ClientList(host_).station() < 2 || (warn && !warn->toBool())) return;
    if (what.isEmpty() || site_.countReadyConnections() > 0) return;
    const int64_t now = host_.msNow();
    // -1 means no warning yet. After one at 50,000 ms, a call at 55,000 stays silent and one at
    // 60,000 warns again.
    if (lastWarning_ms_ >= 0 && now - lastWarning_ms_ < warnPause_ms) return;
    lastWarning_ms_ = now;
    errBox(fmt(QStringLiteral("Achtung!||Dieser Rechner ist zurzeit nicht mit dem Server verbunden.||%@ könnten "
                              "doppelt vergeben werden!"),
               what));
}

int64_t RealSyncServices::sendCommand(const QByteArray& command)
{
    // Checked before the loop, so an oversized command reaches no partner at all.
    if (command.size() > SYNC_COMMAND_MAX) {
        host_.errorLine(fmt(QStringLiteral("Datensatz(%ld Bytes) ist größer als der Sync-Puffer(%d Bytes)"),
                            int64_t(command.size()), int64_t(SYNC_COMMAND_MAX)),
                        true);
        return -1;
    }
    int64_t result = 0;
    // A failure does not stop the loop, so the others still get the command; -1 then means at
    // least one failed. With no usable connection the result is 0.
    for (const auto& c : site_.connections())
        if (c->isOpen() && c->statusOk() && c->sendCommand(command) < 0) result = -1;
    return result;
}

// ---- Per-record change tracking

void RealSyncServices::markChanged(Dict& record, int64_t fromClient, const Value& changeTime)
{
    // True for a local change whose time the caller supplies. Changes from a partner (fromClient
    // not 0) never count as stamped, even with a time.
    const bool stamped = fromClient == 0 && !changeTime.isNull();
    const bool inNetwork = ClientList(host_).station() >= 1;
    // Alone, a record that carries its change time already has nothing more to note.
    if (stamped && !inNetwork) return;
    ::markChanged(host_, record, fromClient);
    if (!inNetwork) return;
    // One moment per change: the caller's, not a second reading.
    if (stamped) record.set(KEY("ChangeTime"), changeTime);
    // Last, so the site sees the record with its final marks and time.
    site_.noteMarked(record);
}

// The leading :: picks the free function; without it this member would call itself.
void RealSyncServices::clearSyncKeys(Dict& record) { ::clearSyncKeys(record); }

void RealSyncServices::clearChangeSet(Dict& record) { ::clearChangeSet(host_, record); }

bool RealSyncServices::hasSyncPending(const Dict& record) { return ::hasSyncPending(record); }

QString RealSyncServices::syncStateText(const Dict& record) { return ::syncStateText(host_, record); }

int RealSyncServices::sendListPass(RecordStore& list, bool pass)
{
    // A store that belongs to no registered list sends nothing and gives 0.
    SyncList* l = site_.listOfStore(list);
    return l ? l->sendPass(site_, pass) : 0;
}
