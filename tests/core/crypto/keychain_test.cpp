/*
 * Exercises storing, reading and removing a password through a fake keychain, which the fixture
 * installs as the global one for the length of each test. A read returns an empty text both when
 * there is no item and when there is no keychain, so the available flag is what tells the two
 * apart.
 */
#include "core/crypto/KeychainPassword.h"
#include "support/FakeKeychain.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace {

class KeychainPasswordTest : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        setKeychain(&store);
    }
    void TearDown() override
    {
        // The global pointer is cleared here because store is a member and dies with the fixture.
        setKeychain(nullptr);
        GlobalsFixture::TearDown();
    }
    FakeKeychain store;
    const QString service = QStringLiteral("Tavolin2");
    const QString account = QStringLiteral("Router");
};

TEST_F(KeychainPasswordTest, KeepsReplacesAndRemoves)
{
    EXPECT_TRUE(setKeychainPassword(QStringLiteral("erstes"), service, account));
    EXPECT_TRUE(setKeychainPassword(QStringLiteral("zweites Kennwort äöü"), service, account));
    // Starts as the opposite of the expected value, so the check fails if the call does not set
    // it.
    bool available = false;
    EXPECT_EQ(getKeychainPassword(service, account, &available), QStringLiteral("zweites Kennwort äöü"));
    EXPECT_TRUE(available);
    // The same service and account name one item, so the second password replaced the first.
    EXPECT_EQ(store.secrets.size(), 1);

    // An empty password removes the item and stores none.
    EXPECT_TRUE(setKeychainPassword(QString(), service, account));
    EXPECT_TRUE(store.secrets.isEmpty());
    EXPECT_EQ(getKeychainPassword(service, account, &available), QString());
    EXPECT_TRUE(available);
}

TEST_F(KeychainPasswordTest, EmptyServiceOrAccountDoesNotTouchTheKeychain)
{
    EXPECT_EQ(getKeychainPassword(service, QString()), QString());
    EXPECT_EQ(getKeychainPassword(QString(), account), QString());
    EXPECT_FALSE(setKeychainPassword(QStringLiteral("x"), service, QString()));
    // The fake counts its calls; zero shows that the empty names were refused beforehand.
    EXPECT_EQ(store.calls, 0);
}

TEST_F(KeychainPasswordTest, WithoutSecretServiceNothingIsKeptAndTheCallerKnows)
{
    store.available = false;
    EXPECT_FALSE(setKeychainPassword(QStringLiteral("geheim"), service, account));
    bool available = true;
    EXPECT_EQ(getKeychainPassword(service, account, &available), QString());
    EXPECT_FALSE(available);
    EXPECT_TRUE(store.secrets.isEmpty());
}

} // namespace
