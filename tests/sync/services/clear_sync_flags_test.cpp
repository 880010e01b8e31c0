// Clearing the sync flags: the controller asks once, the services only clear.
#include "sync/SyncFixture.h"

#include <gtest/gtest.h>

namespace {
class ClearSyncFlags : public SyncNetwork {};
} // namespace

TEST_F(ClearSyncFlags, ClearsEveryListWithoutAskingAgain)
{
    addStation(1);
    addStation(2);
    act(client());
    Dict d = add(client(), QStringLiteral("Nicht gesendet"));
    ASSERT_TRUE(d.contains(KEY("ChangeSet")));
    // The script holds no answer: a question here fails the test.
    client().services->clearSyncFlags();
    EXPECT_FALSE(d.contains(KEY("ChangeSet")));
    EXPECT_FALSE(d.contains(KEY("SyncArray")));
    EXPECT_TRUE(client().list->listChanged());
    EXPECT_TRUE(prompts.shown.empty());
}
