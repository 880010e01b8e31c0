/*
 * Checks when checkPassword asks for the master password and which stored forms a typed password
 * matches. The answers are queued in prompts before the calls that ask, while secData and
 * tavo.pwUnlocked carry the state from one call to the next.
 */
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/settings/SecData.h"
#include "core/company/MasterPassword.h"
#include "core/crypto/PasswordHash.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

class MasterPassword : public GlobalsFixture {
protected:
    void TearDown() override
    {
        secData = Dict();
        GlobalsFixture::TearDown();
    }
};

TEST_F(MasterPassword, AskedOnlyWhenSetAndNotUnlocked)
{
    EXPECT_TRUE(checkPassword(true)) << "no master password: no question";
    QString stored = storedMasterPassword("Geheim1");
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_FALSE(stored.contains("Geheim1")) << "never kept in the clear";
    dicSetString(secData, KEY("MasterPW"), stored);

    prompts.enterPassword(std::nullopt);
    EXPECT_FALSE(checkPassword(false)) << "cancelled";
    prompts.enterPassword(QString("falsch"));
    // A wrong password makes checkPassword show a message, so the message is announced before the
    // call.
    prompts.expectMessage();
    EXPECT_FALSE(checkPassword(false));
    EXPECT_EQ(prompts.shown.back().text, "Das Passwort war falsch");
    prompts.enterPassword(QString("Geheim1"));
    EXPECT_TRUE(checkPassword(false));
    EXPECT_EQ(tavo.pwUnlocked, 1);
    EXPECT_TRUE(checkPassword(false)) << "unlocked: no second question";
    prompts.enterPassword(QString("Geheim1"));
    EXPECT_TRUE(checkPassword(true)) << "force asks again";
}

TEST_F(MasterPassword, OldClearTextEntriesStillMatch)
{
    EXPECT_TRUE(masterPasswordMatches("alt", "alt"));
    // Two empty strings are equal but must not match, or an empty entry would accept empty input.
    EXPECT_FALSE(masterPasswordMatches("", ""));
    EXPECT_FALSE(masterPasswordMatches("x", storedMasterPassword("y")));
}
