// The small sync batch: with the company setting "PauseNach100" a pass sends at
// most 100 blocks, else 1000; read when the company's network starts and
// whenever the setting changes.
#include "sync/SyncFixture.h"
#include "sync/site/ProgramHost.h"
#include "core/state/SyncState.h"

#include <gtest/gtest.h>

namespace {
class SmallBatch : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        addStation(1);
    }
};
} // namespace

TEST_F(SmallBatch, TheSettingGivesTheMostBlocksOfAPassWhenTheNetworkStarts)
{
    struct Case {
        const char* what;
        Value setting;  // null: not set
        int64_t blocks;
    };
    for (const Case& c : {Case{"not set", Value(), 1000}, Case{"off", Value(false), 1000},
                          Case{"on", Value(true), 100}, Case{"on as a number", Value::int64(1), 100}}) {
        SCOPED_TRACE(c.what);
        setMaxBlocks(0);
        if (c.setting.isNull()) server().host.prefs.remove(KEY("PauseNach100"));
        else server().host.prefs.set(KEY("PauseNach100"), c.setting);
        act(server());
        ASSERT_TRUE(server().services->createSyncServer(46412));
        EXPECT_EQ(syncState().maxBlocks, c.blocks);
        EXPECT_EQ(ProgramHost().maxBlocks(), c.blocks) << "what the program's passes stop at";
    }
}

TEST_F(SmallBatch, AChangeOfTheSettingTakesEffectAtOnce)
{
    act(server());
    server().services->createSyncServer(46412);
    ASSERT_EQ(syncState().maxBlocks, 1000);
    prefs.set(KEY("PauseNach100"), Value(true));
    setMaxBlocksFromSettings();
    EXPECT_EQ(syncState().maxBlocks, 100);
    prefs.set(KEY("PauseNach100"), Value(false));
    setMaxBlocksFromSettings();
    EXPECT_EQ(syncState().maxBlocks, 1000);
}
