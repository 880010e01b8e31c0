/*
 * Checks how the list of companies and the machine-local dictionary come out of the user defaults
 * and go back into them. loadMandantList reads parallel arrays of folders, names and Links, leaves
 * out folders that are gone or in the trash, fills in what is missing and opens one company;
 * saveUserDefaults writes the resulting list back. Tests fill the fixture's store first, then
 * load, and look at companyState() and g. A message has to be announced to the prompts before the
 * call that shows it. One test uses a real INI file instead, and the last checks the conversion to
 * QVariant alone.
 */
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/settings/MandantList.h"
#include "core/settings/SaveUserDefaults.h"
#include "core/settings/VariantValues.h"
#include "platform/SettingsUserDefaults.h"
#include "support/SettingsFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantList>
#include <gtest/gtest.h>

class MandantList : public SettingsFixture {
protected:
    // Stores companies as the user defaults keep them.
    void storeCompanies(const QStringList& paths, const QStringList& names, const QVariantList& links)
    {
        QVariantList folders;
        for (const QString& p : paths) folders.append(p);
        defaults.values.insert("MandantDataFolder", folders);
        // Empty names or Links leave their key out entirely, which is how a test gets a store that
        // lacks them.
        if (!names.isEmpty()) defaults.values.insert("MandantNameArray", QVariant(names));
        if (!links.isEmpty()) defaults.values.insert("MandantLinkArray", links);
    }
    QString nameAt(int i) const { return dicString(companyState().mandantArray.at(i).toDict(), KEY("Name")); }
    QString pathAt(int i) const { return dicString(companyState().mandantArray.at(i).toDict(), KEY("Path")); }
    int64_t linkAt(int i) const { return dicLong(companyState().mandantArray.at(i).toDict(), KEY("Link")); }
    QString documentsFolder() const { return home() + "Documents/Tavolin2/"; }

    // Three companies A, B, C with the Links 1, 2, 3.
    QStringList threeCompanies()
    {
        // The folders are really created, because a company without an existing folder would not
        // survive loading.
        QStringList paths{makeFolder("A"), makeFolder("B"), makeFolder("C")};
        storeCompanies(paths, {"A", "B", "C"}, {1, 2, 3});
        return paths;
    }
};

TEST_F(MandantList, NoStoredCompaniesOpenTheDefaultFolderAsStandard)
{
    loadMandantList(-1, false);
    ASSERT_EQ(companyState().mandantArray.size(), 1);
    EXPECT_EQ(nameAt(0), "Standard");
    EXPECT_EQ(pathAt(0), documentsFolder());
    EXPECT_TRUE(QFileInfo(documentsFolder()).isDir()) << "created";
    EXPECT_EQ(companyState().dataPath, documentsFolder());
    EXPECT_EQ(companyState().prefsPath, documentsFolder() + "Preferences");
    EXPECT_EQ(companyState().mandantLink, linkAt(0));
    // A Link made up for the list must not be 0, since 0 means that no company is open and is not
    // saved as the last one.
    EXPECT_NE(companyState().mandantLink, 0);
    // A new machine-local dictionary counts as the first run of this version.
    EXPECT_EQ(g.firstRunAfterUpdate, 1);
}

TEST_F(MandantList, MissingFolderIsReportedByNameAndLeftOut)
{
    QStringList paths = threeCompanies();
    // Only the folder of B goes; its name and Link are still in the store, which lets the message
    // name it.
    ASSERT_TRUE(QDir(paths[1]).removeRecursively());
    prompts.expectMessage();
    loadMandantList(-1, false);
    ASSERT_EQ(companyState().mandantArray.size(), 2);
    EXPECT_EQ(nameAt(0), "A");
    EXPECT_EQ(nameAt(1), "C");
    // C moves up to position 1 but keeps its Link 3: a Link identifies the company and is not its
    // place in the list.
    EXPECT_EQ(linkAt(1), 3);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("Mandanten „B“"))) << prompts.shown[0].text.toStdString();

    // The list saved next is the list that was found.
    EXPECT_EQ(saveUserDefaults(), 0);
    EXPECT_EQ(defaults.values.value("MandantNameArray").toStringList(), QStringList({"A", "C"}));
}

TEST_F(MandantList, StartOpensTheFirstCompanyUnlessTheMasterSwitchIsOn)
{
    QStringList paths = threeCompanies();
    // Link 3 is company C, so paths[2] is the last one used.
    defaults.values.insert("UserDefDic", QVariantMap{{"LastMandantLink", 3}, {"LastProgVersion", 0x1A050000}});
    // With index -1 the master switch decides: off opens A, on opens C. An index within the list
    // wins over the switch, as 1 opens B. An index of 7 is cut to the last of three, C, and -5
    // opens A.
    struct Case {
        int index;
        uint8_t master;
        QString opened;
    } cases[] = {
        {-1, 0, paths[0]},  // the last used one is not what opens at start
        {-1, 1, paths[2]},  // with the switch: the last used one
        {1, 1, paths[1]},   // an index always wins
        {7, 0, paths[2]},   // limited to the list
        {-5, 0, paths[0]},
    };
    for (const Case& c : cases) {
        g.master = c.master;
        loadMandantList(c.index, false);
        EXPECT_EQ(companyState().dataPath, c.opened) << "index " << c.index << " master " << int(c.master);
        // Each load replaces the list. If it appended, the second case would already count 6.
        EXPECT_EQ(companyState().mandantArray.size(), 3);
    }
}

TEST_F(MandantList, OptionKeyOpensTheDefaultFolderOnce)
{
    threeCompanies();
    // The second argument stands for the held key. The default folder is not in the list yet, so
    // it is added as a fourth company and opened.
    loadMandantList(-1, true);
    EXPECT_EQ(companyState().dataPath, documentsFolder());
    ASSERT_EQ(companyState().mandantArray.size(), 4);
    EXPECT_EQ(nameAt(3), "Standard");
    EXPECT_EQ(linkAt(3), 4) << "the next Link of the list";
    EXPECT_EQ(companyState().mandantLink, 4);
    // Without this save the store would still hold three companies, and the next load would add
    // the folder afresh and also end at four, proving nothing about reuse.
    EXPECT_EQ(saveUserDefaults(), 0);

    // Held again at the next start, the listed default folder is reused, not added twice.
    loadMandantList(-1, true);
    EXPECT_EQ(companyState().mandantArray.size(), 4);
    EXPECT_EQ(companyState().mandantLink, 4);
}

TEST_F(MandantList, MissingNamesAndLinksAreMadeUp)
{
    QStringList paths{makeFolder("Firma Eins"), makeFolder("Zwei"), makeFolder("Drei")};
    // Only the first and last carry a Link; the second must not get one of theirs.
    storeCompanies(paths, {}, {0, QVariant(), 2});
    // Replaces the Links stored just before by a mix of a number, an empty text and a number
    // written as text, so the reading has to cope with all three.
    defaults.values["MandantLinkArray"] = QVariantList{QVariant(0), QVariant(""), QVariant("2")};
    loadMandantList(-1, false);
    ASSERT_EQ(companyState().mandantArray.size(), 3);
    // Without stored names, a company is named after the last part of its folder.
    EXPECT_EQ(nameAt(0), "Firma Eins");
    EXPECT_EQ(linkAt(2), 2) << "stored as text by the INI file, read as a number";
    // A set drops duplicates, so three entries prove that no made-up Link repeats the 2 of the
    // last company or another one.
    QSet<int64_t> links{linkAt(0), linkAt(1), linkAt(2)};
    EXPECT_EQ(links.size(), 3) << "every Link once";
}

TEST_F(MandantList, MissingNamesShowQuestionMarks)
{
    // The only company has neither a folder nor a name. The message falls back to question marks,
    // and as the list ends up empty the default folder is opened.
    storeCompanies({home() + "gone"}, {}, {});
    prompts.expectMessage();
    loadMandantList(-1, false);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("? ? ?"));
    EXPECT_EQ(companyState().dataPath, documentsFolder());
}

TEST_F(MandantList, FolderInTheTrashIsLeftOutSilently)
{
    // This folder exists, so it is its place in the trash that excludes it. No message is
    // announced, unlike for a folder that is missing.
    QString trashed = makeFolder(".local/share/Trash/files/Alt");
    QString kept = makeFolder("Neu");
    storeCompanies({trashed, kept}, {"Alt", "Neu"}, {1, 2});
    loadMandantList(-1, false);
    ASSERT_EQ(companyState().mandantArray.size(), 1);
    EXPECT_EQ(nameAt(0), "Neu");
}

TEST_F(MandantList, NewProgramVersionClearsTheReminders)
{
    struct Case {
        int64_t lastVersion;
        bool cleared;
    } cases[] = {{0x1A040000, true}, {0x1A050000, false}};
    for (const Case& c : cases) {
        defaults.values["UserDefDic"] = QVariantMap{{"LastProgVersion", qlonglong(c.lastVersion)},
                                                    {"NoBetaBox", true},
                                                    {"LastVersionCheck", 5},
                                                    {"Fenster", "bleibt"}};
        // The first case leaves this at 1. It is reset so that the 0 expected in the second case
        // comes from that load.
        g.firstRunAfterUpdate = 0;
        loadMandantList(-1, false);
        EXPECT_EQ(g.firstRunAfterUpdate, c.cleared ? 1 : 0);
        EXPECT_EQ(g.userDefDic.contains(KEY("NoBetaBox")), !c.cleared);
        EXPECT_EQ(g.userDefDic.contains(KEY("LastVersionCheck")), !c.cleared);
        // Only the reminders go when the version changes; an unrelated entry has to survive in
        // both cases.
        EXPECT_EQ(dicString(g.userDefDic, KEY("Fenster")), "bleibt");
    }
}

TEST_F(MandantList, SaveStoresListVersionsAndLastCompany)
{
    QStringList paths = threeCompanies();
    // Index 2 opens company C, whose Link 3 is then expected as LastMandantLink.
    loadMandantList(2, false);
    EXPECT_EQ(saveUserDefaults(), 0);
    EXPECT_EQ(defaults.values.value("ProgVersion").toLongLong(), g.progVersion);
    EXPECT_EQ(defaults.values.value("MandantDataFolder").toStringList(), paths);
    EXPECT_EQ(defaults.values.value("MandantLinkArray").toList(), QVariantList({1, 2, 3}));
    QVariantMap dic = defaults.values.value("UserDefDic").toMap();
    EXPECT_EQ(dic.value("LastMandantLink").toLongLong(), 3);
    EXPECT_EQ(dic.value("LastProgVersion").toLongLong(), g.progVersion);

    setOpenCompanyLink(0);
    EXPECT_EQ(saveUserDefaults(), 0);
    EXPECT_FALSE(defaults.values.value("UserDefDic").toMap().contains("LastMandantLink")) << "0 removes it";

    // A company whose folder vanished meanwhile is reported and not stored.
    ASSERT_TRUE(QDir(paths[0]).removeRecursively());
    prompts.expectMessage();
    // Leaving out a vanished company still counts as a successful save. Only the failing store
    // further down turns the result into -1.
    EXPECT_EQ(saveUserDefaults(), 0);
    EXPECT_EQ(defaults.values.value("MandantNameArray").toStringList(), QStringList({"B", "C"}));

    defaults.failSync = true;
    prompts.expectMessage();  // the vanished folder, once more
    EXPECT_EQ(saveUserDefaults(), -1) << "a store that failed is not reported as saved";
}

// The real store: an INI file keeps the list and the dictionary with their kinds of number.
TEST_F(MandantList, IniFileRoundTrip)
{
    QString ini = home() + "defaults.ini";
    QStringList paths = threeCompanies();
    // Commas, umlauts and quotes survive the INI file's list syntax.
    paths[1] = makeFolder("Müller, Söhne & \"Co\"");
    storeCompanies(paths, {"A", "Müller, Söhne", "C"}, {1, 2, 3});
    loadMandantList(1, false);
    dicSetBool(g.userDefDic, KEY("NoShowBetaVersion"), true);
    g.userDefDic.set(KEY("Klein"), Value::int32(7));
    {
        // The inner block ends the writing store before the file is opened for reading. The
        // fixture's store has to be set again inside the block, because "real" no longer exists
        // after it.
        SettingsUserDefaults real(ini);
        setUserDefaults(&real);
        EXPECT_EQ(saveUserDefaults(), 0);
        setUserDefaults(&defaults);
    }
    // With the fixture's store emptied, everything found from here on must have come from the INI
    // file.
    defaults.values.clear();
    SettingsUserDefaults reread(ini);
    setUserDefaults(&reread);
    loadMandantList(-1, false);
    // "reread" is a local object and the ASSERT below can end the test, so the fixture's store
    // goes back in first.
    setUserDefaults(&defaults);
    ASSERT_EQ(companyState().mandantArray.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pathAt(i), paths[i]);
        EXPECT_EQ(linkAt(i), i + 1);
    }
    EXPECT_EQ(nameAt(1), "Müller, Söhne");
    // The save happened with the second company open, so Link 2 was stored. Loading with -1 opens
    // the first one but leaves this entry alone.
    EXPECT_EQ(dicLong(g.userDefDic, KEY("LastMandantLink")), 2);
    // The kinds are checked because a flag or number that came back from the file as text or as a
    // wider number would no longer match what was stored.
    EXPECT_EQ(g.userDefDic.value(KEY("NoShowBetaVersion")).type(), ValueType::Bool);
    EXPECT_EQ(g.userDefDic.value(KEY("Klein")).type(), ValueType::Int32);
}

TEST(VariantValues, RoundTripKeepsKinds)
{
    // This dictionary sits inside a list inside another dictionary, so the conversion has to work
    // through nested values as well.
    Dict inner{{KEY("Flag"), Value(true)}, {KEY("Text"), Value("Grüße")}};
    Dict d{{KEY("I32"), Value::int32(-5)},
           {KEY("I64"), Value::int64(int64_t(1) << 40)},
           {KEY("D"), Value(2.5)},
           {KEY("Data"), Value(QByteArray("\0\1\2", 3))},
           {KEY("Date"), Value(Date{123456.5})},
           {KEY("List"), Value(Array{Value::int32(1), Value("x"), Value(inner)})}};
    Value back = variantToValue(valueToVariant(Value(d)));
    EXPECT_EQ(back, Value(d));
    // Equal values are not enough: an Int32 returned as Int64 has to fail, so the kinds are
    // compared one by one.
    for (Key k : {KEY("I32"), KEY("I64"), KEY("D"), KEY("Data"), KEY("Date")})
        EXPECT_EQ(back.toDict().value(k).type(), d.value(k).type()) << k.text().toStdString();
    // What the store cannot hold is left out, not turned into something else.
    Dict odd{{KEY("Set"), Value(IndexSet())}, {KEY("Ok"), Value::int32(1)}};
    // The index set is dropped together with its key, which leaves only "Ok" and a size of 1.
    EXPECT_EQ(variantToValue(valueToVariant(Value(odd))).toDict().size(), 1);
}
