// The program announces itself and finds the other machines through Avahi,
// and its network menu is the sync's.
#include "app/widgets/ProgramFixture.h"
#include "core/neighbours/SyncServices.h"
#include "sync/discovery/AvahiDiscovery.h"
#include "sync/discovery/ClBonjour.h"
#include "sync/services/RealSyncServices.h"
#include "sync/widgets/NetworkListbox.h"
#include "sync/widgets/NetworkMenu.h"

#include <gtest/gtest.h>

namespace {
class DiscoveryWiring : public ProgramFixture {};
} // namespace

TEST_F(DiscoveryWiring, TheRealAvahiDiscoveryAndTheNetworkListsAreInstalled)
{
    auto* sync = dynamic_cast<RealSyncServices*>(&syncServices());
    ASSERT_NE(sync, nullptr);
    ASSERT_NE(sync->bonjour(), nullptr);
    EXPECT_NE(dynamic_cast<AvahiDiscovery*>(&sync->bonjour()->discovery()), nullptr);
    ASSERT_NE(connectionBox(), nullptr);
    ASSERT_NE(bonjourBox(), nullptr);
    EXPECT_EQ(connectionBox()->modulName(), "Connection");
    EXPECT_EQ(bonjourBox()->modulName(), "Bonjour");
}
