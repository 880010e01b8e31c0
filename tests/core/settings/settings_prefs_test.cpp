/*
 * Checks that the settings file can be written, read back and refused without losing data.
 * savePrefs turns the master password into a hash, encrypts secData into the entry "SecData" and
 * keeps the previous file as ".old"; loadPrefs reverses this into prefs and secData. When a file
 * is damaged or too new, loadPrefs makes the company read-only, and savePrefs then declines, so
 * the bytes on disk stay as they are. Tests therefore compare the file before and after, and clear
 * the read-only state themselves between cases. Prompts have to be prepared before the load that
 * shows them.
 */
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/archive/Archive.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/crypto/PasswordHash.h"
#include "core/files/AtomicWrite.h"
#include "core/messages/MessageBoxes.h"
#include "core/settings/PrefsArchive.h"
#include "core/settings/PrefsFile.h"
#include "core/settings/SecData.h"
#include "platform/SystemLog.h"
#include "support/SettingsFixture.h"

#include <QFile>
#include <gtest/gtest.h>

class PrefsFile : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        keys_ = defaultInstallationKeys();
        // The pointer refers to a member of the fixture, so the keys live as long as the test
        // does. TearDown clears it before they go.
        setInstallationKeys(&keys_);
        useDataFolder(dataFolder(), true);
        secData = Dict();
        // Ending the program is replaced by a counter, so a test can check that it was asked for
        // and still go on.
        setEndProgramWithoutSaving([this] { ++ended; });
    }
    void TearDown() override
    {
        setEndProgramWithoutSaving(nullptr);
        // The failure switch is global. A test that stopped while it was on would otherwise make
        // later writes fail as well.
        setAtomicWriteFailureForTest(false);
        setInstallationKeys(nullptr);
        secData = Dict();
        SettingsFixture::TearDown();
    }
    QString prefsFile() const { return dataFolder() + "Preferences"; }
    // A good settings file with one setting of each common kind.
    void saveGoodFile(const QString& marker)
    {
        prefs = Dict();
        dicSetString(prefs, KEY("Firma"), marker);
        prefs.set(KEY("NextRechNr"), Value::int32(4711));
        prefs.set(KEY("Liste"), Value(Array{Value("a"), Value::int64(int64_t(1) << 33)}));
        secData = Dict();
        dicSetLong(secData, KEY("MitarbeiterLink"), 5);
        // Each call also moves the file before it to ".old", so calling this twice leaves the
        // first marker in the copy.
        ASSERT_TRUE(savePrefs(prefsFile(), true).ok());
    }
    // Builds a "SecData" entry by hand: archive first, then encrypt with the installed keys, so
    // that loadPrefs can open it. This allows contents that savePrefs would change on the way,
    // such as a password in the clear.
    QByteArray sealedSecData(const Dict& sec)
    {
        QByteArray plain = archiveObject(Value(sec));
        return cryptData(plain, true, keys_.dataKey, keys_.ivBlock, CRYPT_AES).data;
    }
    int ended = 0;

private:
    InstallationKeys keys_;
};

TEST_F(PrefsFile, RoundTripWithSecurityEntry)
{
    // The passwords must reach neither the file nor the protocol in the clear.
    MemorySystemLog log;
    SystemLog* before = &systemLog();
    setSystemLog(&log);
    // With debugging on, more may reach the log, which makes the search for the password at the
    // end a stricter one.
    g.debug = 1;

    dicSetString(prefs, KEY("Firma"), "Muster GmbH");
    prefs.set(KEY("NextRechNr"), Value::int32(4711));
    prefs.set(KEY("Fenster"), Value(Dict{{KEY("x"), Value(1.5)}}));
    dicSetString(secData, KEY("MasterPW"), "geheim123");
    dicSetLong(secData, KEY("CheckPasswordMs"), 300000);
    dicSetBool(secData, KEY("StartOnlyWithPW"), true);
    ASSERT_TRUE(savePrefs(prefsFile(), true).ok());
    QByteArray bytes = fileBytes(prefsFile());
    EXPECT_TRUE(bytes.startsWith("bplist00"));
    EXPECT_FALSE(bytes.contains("geheim123"));
    EXPECT_FALSE(bytes.contains("StartOnlyWithPW")) << "the security entry is encrypted";
    // Saving replaces the password in secData itself, so the clear text is gone from memory and
    // not just from the file.
    EXPECT_TRUE(isPasswordHash(dicString(secData, KEY("MasterPW")))) << "kept as hash in memory too";

    // Both dictionaries are emptied so that the values checked below can only come from the file.
    prefs = Dict();
    secData = Dict();
    ASSERT_EQ(loadPrefs(), 0);
    EXPECT_EQ(dicString(prefs, KEY("Firma")), "Muster GmbH");
    EXPECT_EQ(prefs.value(KEY("NextRechNr")).type(), ValueType::Int32);
    EXPECT_EQ(prefs.value(KEY("Fenster")).toDict().value(KEY("x")).toDouble(), 1.5);
    EXPECT_TRUE(dicBool(prefs, KEY("KeyedArchiver")));
    EXPECT_EQ(dicLong(prefs, KEY("ProgVersion")), g.dataVersion);
    EXPECT_EQ(dicLong(secData, KEY("CheckPasswordMs")), 300000);
    EXPECT_TRUE(dicBool(secData, KEY("StartOnlyWithPW")));
    // The file has a security entry that does not mention this switch. The defaults apply to a
    // missing entry as a whole and do not fill gaps in an existing one.
    EXPECT_FALSE(secData.contains(KEY("BuchOnlyWithPW"))) << "defaults only without an entry";
    EXPECT_TRUE(verifyPasswordHash("geheim123", dicString(secData, KEY("MasterPW"))));
    EXPECT_FALSE(verifyPasswordHash("geheim", dicString(secData, KEY("MasterPW"))));
    EXPECT_EQ(companyState().readOnly, 0);
    EXPECT_EQ(ended, 0);

    setSystemLog(before);
    for (const QString& line : log.lines) EXPECT_FALSE(line.contains("geheim123")) << line.toStdString();
    EXPECT_TRUE(log.lines.filter("Preferences geladen").size() == 1);
}

TEST_F(PrefsFile, WithoutSecurityEntryTheDefaultsHold)
{
    // No file at all.
    ASSERT_EQ(loadPrefs(), 0);
    EXPECT_TRUE(dicBool(secData, KEY("BuchOnlyWithPW")));
    EXPECT_TRUE(dicBool(secData, KEY("FormEditOnlyWithPW")));

    // A file without "SecData".
    Dict plain{{KEY("Firma"), Value("Ohne")}};
    // Written directly and not through savePrefs, which would add a security entry.
    ASSERT_TRUE(writePrefsFile(plain, prefsFile(), false).ok());
    // The first load already set the defaults. Clearing them makes the second load prove them
    // again.
    secData = Dict();
    ASSERT_EQ(loadPrefs(), 0);
    EXPECT_EQ(dicString(prefs, KEY("Firma")), "Ohne");
    EXPECT_TRUE(dicBool(secData, KEY("BuchOnlyWithPW")));
    EXPECT_TRUE(dicBool(secData, KEY("FormEditOnlyWithPW")));
    EXPECT_EQ(companyState().readOnly, 0);
}

TEST_F(PrefsFile, PasswordInTheClearOfAnOlderFileBecomesAHash)
{
    Dict old{{KEY("SecData"), Value(sealedSecData(Dict{{KEY("MasterPW"), Value("alt")}}))},
             {KEY("ProgVersion"), Value::int64(0x19000000)}};
    ASSERT_TRUE(writePrefsFile(old, prefsFile(), false).ok());
    ASSERT_EQ(loadPrefs(), 0);
    QString stored = dicString(secData, KEY("MasterPW"));
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(verifyPasswordHash("alt", stored));
}

TEST_F(PrefsFile, NewerVersionEndsTheProgramBeforeAnythingIsWritten)
{
    // Adding 0x10000 raises the second-highest byte by one. The message shows the two highest
    // bytes as a decimal version: 0x1A is 26 and the next byte 1, hence "(26.1)".
    Dict newer{{KEY("ProgVersion"), Value::int64(g.dataVersion + 0x10000)}, {KEY("Firma"), Value("Neu")}};
    ASSERT_TRUE(writePrefsFile(newer, prefsFile(), false).ok());
    QByteArray before = fileBytes(prefsFile());
    prompts.expectMessage();
    // Only this case returns -1. A damaged file returns 0 and shows its state through readOnly.
    EXPECT_EQ(loadPrefs(), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("(26.1)")) << prompts.shown[0].text.toStdString();
    EXPECT_EQ(companyState().readOnly, 1);
    EXPECT_EQ(ended, 1);
    // Saving must fail as well: it would replace the newer file with settings this program
    // understood only in part.
    EXPECT_EQ(savePrefs(prefsFile(), true).code(), -1);
    EXPECT_EQ(fileBytes(prefsFile()), before);
    EXPECT_FALSE(QFile::exists(prefsFile() + ".old"));
}

TEST_F(PrefsFile, FailedWriteLeavesThePreviousFileReadable)
{
    saveGoodFile("Erste");
    dicSetString(prefs, KEY("Firma"), "Zweite");
    // The write is made to fail after a good file exists, so loading afterwards shows whether
    // "Erste" was left whole.
    setAtomicWriteFailureForTest(true);
    IoResult failed = savePrefs(prefsFile(), true);
    EXPECT_EQ(failed.code(), -1);
    EXPECT_EQ(failed.texts(), QStringList(QStringLiteral("„%1“||kann nicht gespeichert werden:|Ein-/Ausgabefehler.")
                                               .arg(prefsFile())));
    setAtomicWriteFailureForTest(false);

    ASSERT_EQ(loadPrefs(), 0);
    EXPECT_EQ(dicString(prefs, KEY("Firma")), "Erste");
    EXPECT_EQ(dicLong(secData, KEY("MitarbeiterLink")), 5);
}

// Garbage, a truncated archive and an undecryptable security entry are all refused.
TEST_F(PrefsFile, DamagedFileIsRefusedAndNeverOverwritten)
{
    saveGoodFile("Gut");
    const QByteArray good = fileBytes(prefsFile());
    // 32 bytes are two full AES blocks, so the entry has a plausible length and is refused for its
    // content. The archive around it is intact, and "Firma" must still not be taken over.
    Dict badSec{{KEY("SecData"), Value(QByteArray(32, 'x'))}, {KEY("Firma"), Value("Falsch")}};
    const QByteArray damages[] = {QByteArray("kein Archiv"), good.left(good.size() / 2),
                                  archiveObject(Value(badSec))};
    for (const QByteArray& damage : damages) {
        // With a copy present loadPrefs would ask whether to use it. Without one there is only the
        // message expected below.
        QFile::remove(prefsFile() + ".old");
        ASSERT_TRUE(writeBytes(prefsFile(), damage));
        // The previous case left the company read-only. Without the reset the check for 1 would
        // pass even if this load did nothing.
        setReadOnly(false);
        prompts.expectMessage();
        EXPECT_EQ(loadPrefs(), 0);
        EXPECT_EQ(companyState().readOnly, 1);
        EXPECT_FALSE(prefs.contains(KEY("Firma"))) << "no silent half of a damaged file";
        EXPECT_EQ(savePrefs(prefsFile(), true).code(), -1);
        EXPECT_EQ(fileBytes(prefsFile()), damage);
        EXPECT_FALSE(QFile::exists(prefsFile() + ".old")) << "the damaged file is not rotated into the copy";
    }
}

TEST_F(PrefsFile, DamagedFileOffersItsOldCopy)
{
    saveGoodFile("Alt");
    saveGoodFile("Neu");  // "Alt" is now the ".old" copy
    // Kept to compare later: neither declining, nor taking the copy, nor the first save afterwards
    // may change it.
    const QByteArray oldCopy = fileBytes(prefsFile() + ".old");
    ASSERT_TRUE(writeBytes(prefsFile(), "zerstört"));

    // Declined: read-only, nothing changes on disk.
    prompts.answer("Nur lesen");
    EXPECT_EQ(loadPrefs(), 0);
    EXPECT_EQ(companyState().readOnly, 1);
    EXPECT_EQ(savePrefs(prefsFile(), true).code(), -1);
    EXPECT_EQ(fileBytes(prefsFile()), "zerstört");
    EXPECT_EQ(fileBytes(prefsFile() + ".old"), oldCopy);

    // Taken: the copy's settings, the damaged file kept aside, the copy stays as it is.
    setReadOnly(false);
    prompts.answer("Sicherungskopie verwenden");
    EXPECT_EQ(loadPrefs(), 0);
    EXPECT_EQ(companyState().readOnly, 0);
    EXPECT_EQ(dicString(prefs, KEY("Firma")), "Alt");
    EXPECT_EQ(dicLong(secData, KEY("MitarbeiterLink")), 5);
    // The damaged bytes are kept under their own name, so taking the copy destroys nothing that
    // might still be rescued.
    EXPECT_EQ(fileBytes(prefsFile() + ".defekt"), "zerstört");
    EXPECT_TRUE(savePrefs(prefsFile(), true).ok());
    // This save must not rotate the damaged file over ".old", which holds the last good settings.
    EXPECT_EQ(fileBytes(prefsFile() + ".old"), oldCopy);
    EXPECT_EQ(loadPrefs(), 0);
    EXPECT_EQ(dicString(prefs, KEY("Firma")), "Alt");
}

TEST_F(PrefsFile, ServerGetsAppNapOffOnTheFirstRunOfANewVersion)
{
    Dict server{{KEY("ClientServer"), Value::int32(1)}};
    ASSERT_TRUE(writePrefsFile(server, prefsFile(), false).ok());
    // One below the running version makes this load count as the first run after an update, and
    // ClientServer 1 makes the station a server. Both together switch the setting on.
    dicSetLong(g.userDefDic, KEY("LastProgVersion"), g.progVersion - 1);
    ASSERT_EQ(loadPrefs(), 0);
    EXPECT_TRUE(dicBool(prefs, KEY("DisableAppNap")));
    dicSetLong(g.userDefDic, KEY("LastProgVersion"), g.progVersion);
    ASSERT_EQ(loadPrefs(), 0);
    // The first load set the flag in memory only and the file was not saved. Read again with the
    // version unchanged, it must not reappear.
    EXPECT_FALSE(prefs.contains(KEY("DisableAppNap")));
}
