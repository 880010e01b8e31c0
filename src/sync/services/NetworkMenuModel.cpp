/*
 * Turns the client list into plain text and flags for the network menu, without drawing anything.
 * One pass over the rows picks this machine's partners, builds an item for each and adds up the
 * pending counts, from which the title is made last.
 */
#include "sync/services/NetworkMenuModel.h"

#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "core/units/DateText.h"
#include "sync/site/SyncHost.h"
#include "sync/tracking/ClientList.h"

#include <algorithm>

NetworkMenuModel networkMenuModel(SyncHost& host, int readyConnections)
{
    NetworkMenuModel menu;
    ClientList list(host);
    const int64_t station = list.station();
    if (station <= 0) {
        menu.alone = true;
        menu.title = QStringLiteral("Netzwerk");
        return menu;
    }
    int64_t unsyncSum = 0, copiesSum = 0;
    const Array clients = list.clients();
    for (const Value& v : clients) {
        if (!v.isDict()) continue;
        const Dict c = v.toDict();
        const int64_t no = dicLong(c, KEY("ClientNo"));
        // The server (station 1) shows the rows from 2 up; a client shows only row 1, the server.
        if (station == 1 ? no < 2 : no != 1) continue;
        const int64_t unsync = dicLong(c, KEY("Unsync"));
        // The smaller of the two counters is shown: 5 and 3 give 3.
        const int64_t copies = std::min(dicLong(c, KEY("AnzUnsyncTO")), dicLong(c, KEY("AnzUnsyncTO2")));
        unsyncSum += unsync;
        copiesSum += copies;
        const Value* last = c.find(KEY("LastSyncTime"));
        QString lastText;
        // Without a date the item shows no counts either, though they are already in the sums of
        // the title.
        if (last && last->isDate()) {
            const Date d = last->toDate();
            lastText = fmt(QStringLiteral(" (%ld/%ld Letzter Sync: %@)"), unsync, copies,
                           fmt(QStringLiteral("%@ %@"), dateText(d, 1), timeText(d, 0)));
        }
        const int64_t online = dicLong(c, KEY("Online"));
        NetworkMenuItem item;
        item.clientNo = no;
        item.connected = online == 2;
        item.title = fmt(QStringLiteral("%ld%@ %@%@%@"), no, QString(), dicString(c, KEY("ClientName")),
                         ClientList::stateText(online, true), lastText);
        menu.partners << item;
    }
    QString sums;
    // Example on the server with 2 ready connections: sums 3 and 5 give "[2]Netzwerk Server(3/5)",
    // sums 3 and 0 give "[2]Netzwerk Server(3)", and two zeros add nothing.
    if (copiesSum > 0) sums = fmt(QStringLiteral("(%ld/%ld)"), unsyncSum, copiesSum);
    else if (unsyncSum > 0) sums = fmt(QStringLiteral("(%ld)"), unsyncSum);
    const QString role = station == 1 ? QStringLiteral("Server") : fmt(QStringLiteral("Client %ld"), station);
    menu.title = fmt(QStringLiteral("[%ld]Netzwerk %@%@"), int64_t(readyConnections), role, sums);
    return menu;
}

QString removeClientQuestion(const QString& clientName)
{
    return fmt(QStringLiteral("%@ wirklich entfernen?|Datensätze werden dann nicht mehr mit %@ synchronisiert!"),
               clientName, clientName);
}
