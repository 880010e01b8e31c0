// The key of the sync payload: without a setting of the company or the
// installation it is the built-in "R8vN2pXq", so that a machine set up from
// scratch talks to every other one set up so.
#include "core/crypto/InstallationKeys.h"
#include "core/settings/SecData.h"
#include "support/Fakes.h"
#include "sync/block/BlockCodec.h"
#include "sync/block/BlockParser.h"
#include "sync/site/SyncKey.h"

#include <gtest/gtest.h>

namespace {
class SyncKeyTest : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        secData = Dict();
        setInstallationKeys(nullptr);  // the test home has no installation file
    }
    void TearDown() override
    {
        secData = Dict();
        setInstallationKeys(nullptr);
        GlobalsFixture::TearDown();
    }
};
} // namespace

TEST_F(SyncKeyTest, WithoutASettingTheBuiltInKeyIsUsedAndAPeerWithItReadsTheBlocks)
{
    EXPECT_EQ(defaultInstallationKeys().syncKey, QByteArray("R8vN2pXq"));
    EXPECT_EQ(installationKeys().syncKey, QByteArray("R8vN2pXq"));
    ASSERT_EQ(companySyncKey(), QByteArray("R8vN2pXq"));
    EXPECT_TRUE(builtInSyncKeyInUse());

    const BlockCodec ours(companySyncKey(), syncIv());
    const BlockCodec peer(QByteArray("R8vN2pXq"), syncIv());
    SyncBlockHeader h;
    h.bef = 0x30200;
    h.recId = 0x2000017;
    const QByteArray content("Ein Datensatz von diesem Rechner, über zwei DES-Blöcke lang.");
    const QByteArray block = ours.encode(h, content);
    const BlockFind found = findBlock(reinterpret_cast<const uint8_t*>(block.constData()), block.size());
    ASSERT_EQ(found.kind, BlockFind::Kind::Block);
    const auto read = peer.decrypt(reinterpret_cast<const uint8_t*>(block.constData()) + syncHeaderBytes,
                                   found.header.len);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, content);

    // A company key of its own takes the built-in one's place.
    secData.set(KEY("SyncKey"), Value(QStringLiteral("Firma123")));
    EXPECT_EQ(companySyncKey(), QByteArray("Firma123"));
    EXPECT_FALSE(builtInSyncKeyInUse());
}
