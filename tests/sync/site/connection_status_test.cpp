// The protocol's connection status: with "Protocol" on, every change of a
// partner's state (connected, offline) is followed by one line per open
// connection; without it nothing is written.
#include "sync/SyncFixture.h"

#include <gtest/gtest.h>

namespace {
class ConnectionStatus : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        addStation(1);
        addStation(2);
        addStation(3);
    }
    // The protocol lines from the first line of the partner's state change on.
    static QStringList after(const QStringList& logs, const QString& statusLine)
    {
        const qsizetype at = logs.lastIndexOf(statusLine);
        return at < 0 ? QStringList() : logs.mid(at + 1);
    }
    static QStringList statusLines(const QStringList& logs)
    {
        QStringList out;
        for (const QString& l : logs)
            if (l.startsWith(QStringLiteral("Status Client="))) out << l;
        return out;
    }
};
} // namespace

TEST_F(ConnectionStatus, EveryStateChangeListsTheOpenConnections)
{
    server().host.protocolOn = true;
    join(server(), client(0));
    const QString ok2 = QStringLiteral("Status Client=2 Open=1 statusOk=1 hasSpaceAvailable=1 wrongFileId=0");
    const QString ok3 = QStringLiteral("Status Client=3 Open=1 statusOk=1 hasSpaceAvailable=1 wrongFileId=0");
    const QString connected2 =
        QStringLiteral("++++++++++++++++++++ Status: Client=2 user@station2  Verbunden ++++++++++++++++++++");
    EXPECT_EQ(statusLines(after(server().host.logs, connected2)), QStringList{ok2});

    join(server(), client(1));
    const QString connected3 =
        QStringLiteral("++++++++++++++++++++ Status: Client=3 user@station3  Verbunden ++++++++++++++++++++");
    EXPECT_EQ(statusLines(after(server().host.logs, connected3)), (QStringList{ok2, ok3}));

    // Client 2 goes: the line follows its state, and lists the one connection left.
    act(client(0));
    clientSide(0).close();
    pump();
    const QString offline2 =
        QStringLiteral("++++++++++++++++++++ Status: Client=2 user@station2  Offline ++++++++++++++++++++");
    const QStringList tail = after(server().host.logs, offline2);
    ASSERT_FALSE(tail.isEmpty()) << server().host.logs.join("\n").toStdString();
    EXPECT_EQ(tail.first(), ok3) << "right after the state change";
    EXPECT_EQ(statusLines(tail), QStringList{ok3});

    // Without "Protocol" none of these lines.
    EXPECT_TRUE(statusLines(client(1).host.logs).isEmpty());
    EXPECT_TRUE(client(1).host.logs.contains(
        QStringLiteral("++++++++++++++++++++ Status: Client=1 user@station1  Verbunden ++++++++++++++++++++")));
}
