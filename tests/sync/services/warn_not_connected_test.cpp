// The warning before new numbers while a client is not connected: only on a
// client, only without a ready connection, at most once in ten seconds.
#include "sync/SyncFixture.h"

#include <gtest/gtest.h>

namespace {
// The tests call warnNotConnected on a chosen station and count the messages the prompter has
// shown. Clock steps set the distance between two calls; settings and join() set the other
// conditions.
class WarnNotConnected : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        addStation(1);
        addStation(2);
    }
    void warn(Station& s, const QString& what = QStringLiteral("Kunden-Nummern"))
    {
        act(s);
        s.services->warnNotConnected(what);
    }
};
} // namespace

TEST_F(WarnNotConnected, OnADisconnectedClientAtMostOnceInTenSeconds)
{
    prompts.expectMessage();
    warn(client());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("Kunden-Nummern könnten doppelt vergeben werden"))
        << prompts.shown[0].text.toStdString();
    clock.advanceMs(9'000);
    warn(client());
    EXPECT_EQ(prompts.shown.size(), 1u) << "not again within ten seconds";
    // 9,000 and 2,000 ms make 11 seconds since the first message. The suppressed call at 9 seconds
    // must not start the interval anew, or the next call would still be silent.
    clock.advanceMs(2'000);
    prompts.expectMessage();
    warn(client());
    EXPECT_EQ(prompts.shown.size(), 2u);
}

TEST_F(WarnNotConnected, NeverOnTheServerAConnectedClientWithoutTextOrWhenSwitchedOff)
{
    warn(server());
    warn(client(), QString());
    client().host.prefs.set(KEY("WarnNotConnected"), Value(false));
    warn(client());
    // The setting is removed before the join, so the last call is silent because of the ready
    // connection alone.
    client().host.prefs.remove(KEY("WarnNotConnected"));
    join(server(), client());
    ASSERT_EQ(client().site->countReadyConnections(), 1);
    warn(client());
    EXPECT_TRUE(prompts.shown.empty());
}
