// The network menu: its title with the role, the ready connections and the
// pending sums; the partners above the other items in their state's colour;
// choosing one on the server asks before it is removed.
#include "support/Shots.h"
#include "core/units/DayNumbers.h"
#include "sync/SyncFixture.h"
#include "sync/services/NetworkMenuModel.h"
#include "sync/widgets/NetworkListbox.h"
#include "sync/widgets/NetworkMenu.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Client entries built by hand go through networkMenuModel, which turns the host's settings and
// the number of ready connections into a title and partner rows; showNetworkMenu then puts that
// model into a real QMenu. The model is a snapshot, so after a change of the settings it has to be
// built and shown again. Removing a client runs through the station's services, with the
// prompter's answer set beforehand. The list widget is tested apart from these, with rows supplied
// by a callback.
Dict partner(int64_t no, const QString& name, int64_t online, int64_t unsync = 0, int64_t copies = 0)
{
    Dict c;
    c.set(KEY("ClientNo"), Value::int64(no));
    c.set(KEY("ClientName"), Value(name));
    c.set(KEY("Online"), Value::int64(online));
    c.set(KEY("Unsync"), Value::int64(unsync));
    c.set(KEY("AnzUnsyncTO"), Value::int64(copies));
    // One more than AnzUnsyncTO, so a title taken from the wrong counter would show: anna's row
    // would end in 3/2 instead of 3/1.
    c.set(KEY("AnzUnsyncTO2"), Value::int64(copies + 1));
    return c;
}

class NetworkMenu : public SyncNetwork {};
} // namespace

TEST_F(NetworkMenu, TitlesAndItemsOfServerClientAndAlone)
{
    TestHost host;
    host.prefs.set(KEY("ClientServer"), Value::int64(1));
    Dict anna = partner(2, "anna@a", 2, 3, 1);
    anna.set(KEY("LastSyncTime"), Value(dateOfDateTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30)))));
    host.prefs.set(KEY("ClientsArray"), Value(Array{Value(partner(1, "self", 0)), Value(anna), Value(partner(3, "bert@b", 0))}));
    NetworkMenuModel m = networkMenuModel(host, 1);
    // The 1 in brackets is the ready count passed in. 3/1 are the sums of Unsync (0+3+0) and
    // AnzUnsyncTO (0+1+0) over the entries. The server's own entry, number 1, gets no row, which
    // leaves two partners.
    EXPECT_EQ(m.title, "[1]Netzwerk Server(3/1)");
    ASSERT_EQ(m.partners.size(), 2);
    EXPECT_EQ(m.partners[0].clientNo, 2);
    EXPECT_TRUE(m.partners[0].connected);
    EXPECT_EQ(m.partners[0].title, "2 anna@a Verbunden (3/1 Letzter Sync: 05.03.26 14:30)");
    EXPECT_FALSE(m.partners[1].connected);
    EXPECT_EQ(m.partners[1].title, "3 bert@b");

    QMenu menu(QStringLiteral("Netzwerk"));
    // This item stands for the menu's fixed entries. It has to outlast every rebuild, and the same
    // pointer is checked again at the end.
    QAction* clear = menu.addAction(QStringLiteral("Sync-Flags zurücksetzen …"));
    std::vector<int64_t> chosen;
    showNetworkMenu(&menu, m, true, true, [&](int64_t no) { chosen.push_back(no); });
    showNetworkMenu(&menu, m, true, false, [&](int64_t no) { chosen.push_back(no); });  // rebuilt, not doubled
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.title(), "[1]Netzwerk Server(3/1)");
    EXPECT_EQ(menu.actions().at(0)->text(), m.partners[0].title);
    EXPECT_TRUE(menu.actions().at(0)->property("connected").toBool());
    EXPECT_FALSE(menu.actions().at(1)->property("connected").toBool());
    EXPECT_EQ(menu.actions().at(2), clear);
    // The menu was built twice, each time with a callback that adds to chosen. A single 3 in it
    // shows that the first build's callback no longer fires.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(chosen, std::vector<int64_t>{3});  // by number, not by place
    QTemporaryDir shots;
    menu.adjustSize();
    EXPECT_TRUE(saveShot(menu.grab().toImage(), shots.path(), "network_menu.png"));

    // A client numbered 2 with nothing pending.
    host.prefs.set(KEY("ClientServer"), Value::int64(2));
    host.prefs.set(KEY("ClientsArray"), Value(Array{Value(partner(1, "boss@server", 2))}));
    // No sums in the title, as Unsync and AnzUnsyncTO are both 0; the entry's AnzUnsyncTO2 of 1
    // does not count here.
    EXPECT_EQ(networkMenuModel(host, 1).title, "[1]Netzwerk Client 2");
    EXPECT_EQ(networkMenuModel(host, 0).title, "[0]Netzwerk Client 2");

    // Alone: only "Kein Netzwerk aktiv"; the other items come back with the network.
    host.prefs.set(KEY("ClientServer"), Value::int64(0));
    showNetworkMenu(&menu, networkMenuModel(host, 0), true, false, {});
    // Hidden actions remain in menu.actions(), so the visible ones have to be picked out. The
    // fixed item is hidden and not deleted, which is why clear can be used again below.
    QStringList visible;
    for (QAction* a : menu.actions())
        if (a->isVisible()) visible << a->text();
    EXPECT_EQ(visible, QStringList{"Kein Netzwerk aktiv"});
    EXPECT_EQ(menu.title(), "Netzwerk");
    host.prefs.set(KEY("ClientServer"), Value::int64(2));
    showNetworkMenu(&menu, networkMenuModel(host, 0), true, false, {});
    EXPECT_TRUE(clear->isVisible());
}

TEST_F(NetworkMenu, RemovingAClientAsksFirstAndNeinChangesNothing)
{
    Station& srv = addStation(1);
    act(srv);
    Array clients{Value(partner(2, "anna@a", 2)), Value(partner(3, "bert@b", 0))};
    srv.host.prefs.set(KEY("ClientsArray"), Value(clients));
    srv.services->updateActiveClients();
    // A deep copy, so that a change made inside the stored array would also show in the comparison
    // after "Nein".
    const Value before = srv.host.prefs.value(KEY("ClientsArray")).deepCopy();
    prompts.answer(QStringLiteral("Nein"));
    srv.services->changeClientActive(3);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "bert@b wirklich entfernen?\nDatensätze werden dann nicht mehr mit bert@b synchronisiert!");
    EXPECT_EQ(prompts.shown[0].defaultButton(), "Nein");
    EXPECT_EQ(srv.host.prefs.value(KEY("ClientsArray")), before);

    prompts.answer(QStringLiteral("Ja"));
    srv.services->changeClientActive(3);
    const Array after = srv.host.prefs.value(KEY("ClientsArray")).toArray();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(dicLong(after.at(0).toDict(), KEY("ClientNo")), 2);
    // The test does not call updateActiveClients itself after "Ja": changeClientActive has to
    // bring the active set up to date along with the stored list, or changes would still be queued
    // for client 3.
    EXPECT_FALSE(ClientList(srv.host).activeClients().contains(3));
}

TEST_F(NetworkMenu, TheListsShowTheirRowsAndSayWhereARowIsMissing)
{
    Dict peer;
    peer.set(KEY("ClientName"), Value("boss@server"));
    peer.set(KEY("ClientNo"), Value::int64(1));
    peer.set(KEY("Id"), Value::int64(0xBEEF));
    peer.set(KEY("IPv4"), Value("192.168.1.20"));
    Array rows{Value(peer)};
    // The box asks the callback for its rows, and the keys give the order of the columns. rows is
    // captured by reference, so it has to live as long as the box may ask.
    NetworkListbox box(QStringLiteral("Bonjour"), {"ClientName", "ClientNo", "Id", "IPv4"}, [&] { return rows; });
    box.show();
    box.redraw();
    ASSERT_EQ(box.rowCount(), 1);
    EXPECT_EQ(box.cellText(0, 0), "boss@server");
    EXPECT_EQ(box.cellText(0, 1), "1");
    // The Id is shown in hexadecimal without a prefix, while ClientNo is shown as a decimal
    // number.
    EXPECT_EQ(box.cellText(0, 2), "BEEF");
    EXPECT_EQ(box.cellText(0, 3), "192.168.1.20");
    // With one row the only valid index is 0. A row past the end gives a text that names the
    // bound, so a failing comparison tells what is missing.
    EXPECT_EQ(box.cellText(1, 0), "row >= 1");
    QTemporaryDir shots;
    EXPECT_TRUE(saveShot(box.grab().toImage(), shots.path(), "bonjour_list.png"));
}
