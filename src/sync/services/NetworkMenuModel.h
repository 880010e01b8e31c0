#pragma once
#include <QList>
#include <QString>
#include <cstdint>

class SyncHost;

// What the network menu shows: its title with this machine's role, the
// number of ready connections and the pending sums, and one item per partner
// (on the server its clients, on a client the server), in the order of
// "ClientsArray". An item names its partner by "ClientNo", which stays true
// while the list changes underneath the open menu.
struct NetworkMenuItem {
    int64_t clientNo = 0;
    QString title;
    bool connected = false;  // drawn green, else red
};

struct NetworkMenuModel {
    QString title;
    bool alone = false;  // "ClientServer" 0: only "Kein Netzwerk aktiv"
    QList<NetworkMenuItem> partners;
};

NetworkMenuModel networkMenuModel(SyncHost& host, int readyConnections);

// The question before a client is removed on the server.
QString removeClientQuestion(const QString& clientName);
