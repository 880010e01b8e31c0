#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

class SyncHost;

// The partner machines in the company settings: "ClientsArray" with one
// dictionary per station ("ClientNo", "ClientName", "Online", the counters
// "Unsync", "AnzUnsyncTO", "AnzUnsyncTO2", "LastSyncTime", "SyncTry") and
// "ActiveClientsSet", the stations every change is queued for. The topology
// is a star: the server (station 1) lists its clients (2 and up), a client
// lists only the server.
class ClientList {
public:
    explicit ClientList(SyncHost& host);

    // This machine's station ("ClientServer": 0 alone, 1 server, 2 and up client).
    int64_t station() const;
    Array clients() const;
    IndexSet activeClients() const;
    // The first dictionary of the station, or null.
    Value find(int64_t clientNo) const;

    // A counter goes up or down in every dictionary of the station, never below 0.
    void addToCounter(int64_t clientNo, Key counter, int64_t delta);

    // Creates or updates the station's dictionary (state: 0 offline, 1 online,
    // 2 connected, 3 timeout), then recomputes the active stations.
    void setClientStatus(const QString& name, int64_t clientNo, int64_t state);
    // On the server every "ClientNo" of 2 and up, elsewhere {1}.
    void updateActiveClients();
    // Before the settings are saved: of two entries of one station the first
    // goes; the server (and a machine alone) drops entries below 2, a client
    // every entry but the server's.
    void pruneClients();
    // The partner leaves the list (the network menu's removal): it is no
    // longer among the active stations, so no change is queued for it any more.
    void removeClient(int64_t clientNo);

    // " Offline", " Online", " Verbunden", " Timeout" (empty for 0 with menuTexts).
    static QString stateText(int64_t state, bool menuTexts = false);

private:
    SyncHost& host_;
    Dict settings_;
};
