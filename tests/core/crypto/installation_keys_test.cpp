/*
 * Checks how an installation's keys are built from defaults and settings, and how they are put in
 * force. readInstallationKeys() asks a lookup function for each setting and keeps the default
 * where the value is malformed. editorKey() then derives a 32-byte key from a password and the
 * filler. The keys in force and the system log are global state, so tests that replace them put
 * them back before they end.
 */
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "support/Fakes.h"

#include <QMap>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The lambda holds its own copy of the map, so it stays valid after the argument is gone. A name
// not in the map yields def, as an absent setting would.
InstallationLookup lookupFrom(QMap<QString, QString> values)
{
    return [values](const QString& key, const QString& def) { return values.value(key, def); };
}

TEST(InstallationKeys, DefaultsHaveTheRequiredShape)
{
    const InstallationKeys k = defaultInstallationKeys();
    EXPECT_EQ(k.dataKey.size(), 16);
    EXPECT_EQ(k.dataDesKey(), k.dataKey.left(8));
    ASSERT_EQ(k.ivBlock.size(), 16);
    // The block is 8 bytes of text, a zero at index 8 and 7 more bytes; ivText() is the part
    // before the zero.
    EXPECT_EQ(k.ivBlock.at(8), '\0');
    EXPECT_EQ(k.ivText().size(), 8);
    EXPECT_EQ(k.syncKey.size(), 8);
    ASSERT_EQ(k.editorKeyFiller.size(), 32);
    EXPECT_EQ(k.editorKeyFiller.right(3), QByteArray(3, '\0'));
    for (char c : k.ivText() + k.syncKey + k.editorKeyFiller.left(29)) EXPECT_TRUE(c > 0x20 && c < 0x7f);
}

TEST(InstallationKeys, SettingsReplaceTheDefaults)
{
    // DataKey and IVBlock are given in hex, the other two as plain text. The filler setting has 29
    // characters, and three zero bytes bring it to 32.
    const InstallationKeys k = readInstallationKeys(lookupFrom({
        {QStringLiteral("DataKey"), QStringLiteral("00112233445566778899aabbccddeeff")},
        {QStringLiteral("IVBlock"), QStringLiteral("4142434445464748" "00" "01020304050607")},
        {QStringLiteral("SyncKey"), QStringLiteral("Sync1234")},
        {QStringLiteral("EditorKeyFiller"), QStringLiteral("abcdefghijklmnopqrstuvwxyz012")},
    }));
    EXPECT_EQ(k.dataKey.toHex(), QByteArray("00112233445566778899aabbccddeeff"));
    EXPECT_EQ(k.ivText(), QByteArray("ABCDEFGH"));
    EXPECT_EQ(k.ivBlock.toHex(), QByteArray("41424344454647480001020304050607"));
    EXPECT_EQ(k.syncKey, QByteArray("Sync1234"));
    EXPECT_EQ(k.editorKeyFiller, QByteArray("abcdefghijklmnopqrstuvwxyz012") + QByteArray(3, '\0'));
}

TEST(InstallationKeys, MalformedSettingsFallBackToDefaultsWithoutShowingThem)
{
    MemorySystemLog log;
    SystemLog& previous = systemLog();
    setSystemLog(&log);
    const InstallationKeys def = defaultInstallationKeys();
    const InstallationKeys k = readInstallationKeys(lookupFrom({
        {QStringLiteral("DataKey"), QStringLiteral("0011")},                               // too short
        {QStringLiteral("IVBlock"), QStringLiteral("41424344454647484142434445464748")},   // no zero byte
        {QStringLiteral("SyncKey"), QStringLiteral("zu kurz")},
        {QStringLiteral("EditorKeyFiller"), QStringLiteral("x")},
    }));
    // Restored before the checks, because log is a local object and must not remain the system log
    // once the test returns, even after a failed assertion.
    setSystemLog(&previous);
    EXPECT_EQ(k.dataKey, def.dataKey);
    EXPECT_EQ(k.ivBlock, def.ivBlock);
    EXPECT_EQ(k.syncKey, def.syncKey);
    EXPECT_EQ(k.editorKeyFiller, def.editorKeyFiller);
    // One line for each rejected setting.
    EXPECT_EQ(log.lines.size(), 4);
    for (const QString& line : log.lines) {
        EXPECT_FALSE(line.contains(QLatin1String("0011")));
        EXPECT_FALSE(line.contains(QLatin1String("zu kurz")));
    }
}

TEST(InstallationKeys, EditorKeyIsPasswordZeroAndFiller)
{
    const InstallationKeys k = defaultInstallationKeys();
    const QByteArray shortKey = editorKey(QStringLiteral("abc"), k);
    ASSERT_EQ(shortKey.size(), 32);
    // The DES key of a 3-character password: the 3 bytes, a zero, filler bytes 5 to 8.
    EXPECT_EQ(shortKey.left(8), QByteArray("abc") + '\0' + k.editorKeyFiller.mid(4, 4));
    EXPECT_EQ(shortKey.mid(8), k.editorKeyFiller.mid(8));

    EXPECT_EQ(editorKey(QStringLiteral("Kennwort1234"), k).left(8), QByteArray("Kennwort"));
    // A long password is cut to 31 bytes so that the closing zero still fits into the 32; no
    // filler is left then.
    const QByteArray longKey = editorKey(QString(40, QLatin1Char('p')), k);
    EXPECT_EQ(longKey, QByteArray(31, 'p') + '\0');
}

TEST(InstallationKeys, InstalledKeysAreTheOnesInForce)
{
    InstallationKeys k = defaultInstallationKeys();
    k.syncKey = "12345678";
    setInstallationKeys(&k);
    EXPECT_EQ(installationKeys().syncKey, QByteArray("12345678"));
    // Takes the changed keys out of force, so that later tests do not see them.
    setInstallationKeys(nullptr);
}

// A company's files are read on threads of their own, each asking for the keys first.
TEST(InstallationKeys, ThreadsAskingAtOnceAllGetTheKeysReadOnce)
{
    // Whether the threads really meet in the first read depends on timing, hence many rounds, each
    // starting with no keys installed.
    for (int round = 0; round < 50; ++round) {
        setInstallationKeys(nullptr);
        // Sized before the threads start, so each one writes an element of its own without a lock.
        // The joins below must come before the elements are read.
        std::vector<QByteArray> seen(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = installationKeys().dataKey; });
        for (std::thread& t : threads) t.join();
        for (const QByteArray& key : seen) ASSERT_EQ(key, defaultInstallationKeys().dataKey) << "round " << round;
    }
    setInstallationKeys(nullptr);
}

} // namespace
