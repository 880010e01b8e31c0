/*
 * Follows a master password through being set, repeated, changed and cleared, and checks that
 * secData, the modules' root dictionaries and the change flags stay in step. changeMasterPassword
 * works on the fixture's ModuleSet, and the helpers inspect what it left there. Within a test each
 * call builds on the password the earlier one stored.
 */
#include "core/access/RecordAccess.h"
#include "core/company/MasterPassword.h"
#include "core/company/MasterPasswordChange.h"
#include "core/crypto/PasswordHash.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/DataFileModules.h"
#include "core/modules/ModuleSet.h"
#include "core/modules/RecordModule.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

class MasterPasswordChange : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        // secData and the change flags are global, so they are emptied before and after each test;
        // a leftover password would fail the first check of masterPasswordSet.
        secData = Dict();
        addDataFileModules(modules);
        changeFlags().clearAll();
    }
    void TearDown() override
    {
        secData = Dict();
        changeFlags().clearAll();
        GlobalsFixture::TearDown();
    }
    // Every data file holds the text, and every list is marked for saving.
    bool everyFileHolds(const QString& stored) const
    {
        for (const auto& m : modules.all())
            if (dicString(m->rootDictionary(), KEY("MasterPW")) != stored) return false;
        // Without this an empty set would pass, as the loop would have compared nothing.
        return !modules.all().empty();
    }
    static bool allMarked(bool marked)
    {
        // A mix of marked and unmarked lists gives false for either value of marked, so
        // allMarked(false) asks more than that allMarked(true) fails.
        for (const char* list : {"Buchung", "Person", "Artikel", "Faktur"})
            if (changeFlags().listChanged(list) != marked) return false;
        return true;
    }
    ModuleSet modules;
};

TEST_F(MasterPasswordChange, TheHashGoesEverywhereAndTheSamePasswordChangesNothing)
{
    EXPECT_FALSE(masterPasswordSet());
    EXPECT_FALSE(changeMasterPassword(modules, QString())) << "none before, none after";
    EXPECT_TRUE(allMarked(false));

    ASSERT_TRUE(changeMasterPassword(modules, "Geheim1"));
    const QString stored = dicString(secData, KEY("MasterPW"));
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_FALSE(stored.contains("Geheim1"));
    EXPECT_TRUE(verifyPasswordHash("Geheim1", stored));
    EXPECT_TRUE(everyFileHolds(stored));
    EXPECT_TRUE(allMarked(true));
    EXPECT_EQ(tavo.pwUnlocked, 1) << "the one who set it has given it";

    // The first change left all four lists marked; clearing them shows that the repeated call
    // marks nothing itself.
    changeFlags().clearAll();
    EXPECT_FALSE(changeMasterPassword(modules, "Geheim1"));
    EXPECT_EQ(dicString(secData, KEY("MasterPW")), stored) << "no new salt for the same password";
    EXPECT_TRUE(allMarked(false));

    ASSERT_TRUE(changeMasterPassword(modules, "Anders"));
    EXPECT_TRUE(masterPasswordMatches("Anders", dicString(secData, KEY("MasterPW"))));
    ASSERT_TRUE(changeMasterPassword(modules, QString()));
    EXPECT_FALSE(secData.contains(KEY("MasterPW")));
    EXPECT_TRUE(everyFileHolds(QString()));
}

// A password an older file kept in the clear is replaced by the hash of the new one.
TEST_F(MasterPasswordChange, AnOldClearTextPasswordIsReplaced)
{
    dicSetString(secData, KEY("MasterPW"), "alt");
    // The same password counts as no change even though the stored entry is not a hash; it takes a
    // different one to bring the hash in.
    EXPECT_FALSE(changeMasterPassword(modules, "alt"));
    ASSERT_TRUE(changeMasterPassword(modules, "neu"));
    EXPECT_TRUE(isPasswordHash(dicString(secData, KEY("MasterPW"))));
}
