// What the settings panel computes and changes at once, without its window.
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/neighbours/InertSyncServices.h"
#include "core/settings/PrefPanelRules.h"
#include "core/settings/PrefPanelSettings.h"
#include "core/settings/SecData.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "core/state/SyncState.h"
#include "support/Fakes.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

// The tests set secData and install service objects that live on their own stack, so TearDown has
// to undo both each time. The static binding helper looks a control up by name and gives the tests
// its table entry by reference.
class PrefPanel : public GlobalsFixture {
protected:
    void TearDown() override
    {
        secData = Dict();
        // The objects behind these two pointers were locals of the test body and are already gone
        // here. The pointers are dropped before the base class teardown runs, so that nothing in
        // it can call through them.
        setSyncServices(nullptr);
        setBookkeepingServices(nullptr);
        GlobalsFixture::TearDown();
    }
    static const SettingBinding& binding(const char* control)
    {
        const SettingBinding* b = settingBinding(QString::fromLatin1(control));
        EXPECT_NE(b, nullptr) << control;
        return *b;
    }
};

// Reading shows the stored value or the default the reading code uses, and
// stores nothing; storing keeps each setting's kind.
TEST_F(PrefPanel, SettingsAreReadWithoutStoringAndStoredInTheirKind)
{
    // A row is read first and stored second. "stored" is what prefs holds beforehand, "read" what
    // settingValue must give, "store" what goes into storeSetting and "expected" what prefs holds
    // afterwards. The kind follows the setting and not the old entry: rabatt1SumField holds an
    // int64 100, takes an int64 150000 and ends as int32. nextRechNrField stays int64 for 2^33,
    // which does not fit into 32 bits. xrechPLZField reads an old number as text, and as text
    // "01067" keeps its leading zero.
    const struct {
        const char* control;
        Value stored;  // null: missing
        Value read;
        Value store;
        Value expected;
    } cases[] = {
        {"borderLeftField", Value(), Value::int64(16), Value::int64(0), Value::int64(0)},  // 0 stays 0, it is no "missing"
        {"linesZollField", Value(), Value(6.0), Value(7.5), Value(7.5)},
        {"checkDoublette", Value(), Value(true), Value(false), Value(false)},
        {"warnStatusPopup", Value(), Value::int64(3), Value::int64(1), Value::int64(1)},
        {"verzugsZinsField", Value::int32(750), Value::int32(750), Value::int64(800), Value::int32(800)},
        {"nextRechNrField", Value::int32(5), Value::int32(5), Value::int64(int64_t(1) << 33), Value::int64(int64_t(1) << 33)},
        {"rabatt1SumField", Value::int64(100), Value::int64(100), Value::int64(150000), Value::int32(150000)},
        {"xrechPLZField", Value::int64(12345), Value("12345"), Value("01067"), Value("01067")},
        {"EuroFaktorField", Value(), Value(0.0), Value(1.08), Value(1.08)},
        {"ownerFirmaField", Value(), Value(QString()), Value(""), Value("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const SettingBinding& b = binding(c.control);
        const Key key(b.key);
        // Removing the key first gives the rows with a null "stored" a missing entry, whatever the
        // settings held before.
        prefs.remove(key);
        if (!c.stored.isNull()) prefs.set(key, c.stored);
        const Value read = settingValue(b);
        EXPECT_EQ(read, c.read);
        // The kind is compared separately, so a right number in the wrong kind fails whether or
        // not == tells kinds apart.
        EXPECT_EQ(read.type(), c.read.type());
        // For a null row this expects false: the default was handed out, but it must not have been
        // written back.
        EXPECT_EQ(prefs.contains(key), !c.stored.isNull()) << "reading stores nothing";
        storeSetting(b, c.store);
        EXPECT_EQ(prefs.value(key), c.expected);
        EXPECT_EQ(prefs.value(key).type(), c.expected.type());
    }
    // The access settings live in the security settings.
    const SettingBinding& own = binding("showOnlyMARecordsCheck");
    // The binding decides where the value goes. Storing it in both dictionaries would pass the
    // first check, so the second one rules out a copy in prefs.
    storeSetting(own, Value(true));
    EXPECT_TRUE(dicBool(secData, KEY("ShowOnlyMARecords")));
    EXPECT_FALSE(prefs.contains(KEY("ShowOnlyMARecords")));
}

// Every control names one setting, once.
TEST_F(PrefPanel, EveryControlNamesOneSetting)
{
    // One pair of sets spans both tables, so a control or key used in the general and again in the
    // company table fails too.
    QSet<QString> controls, keys;
    for (std::span<const SettingBinding> table : {generalSettingBindings(), companySettingBindings()})
        for (const SettingBinding& b : table) {
            EXPECT_FALSE(controls.contains(b.control)) << b.control;
            EXPECT_FALSE(keys.contains(b.key)) << b.key;
            controls.insert(b.control);
            keys.insert(b.key);
            // A Decimal setting is tried with 0 and the other kinds with b.whole, so a default
            // outside the setting's own limits shows up here.
            EXPECT_TRUE(settingInRange(b, b.kind == SettingKind::Decimal ? 0 : b.whole)) << b.control << ": its default";
        }
    EXPECT_EQ(settingBinding("noSuchField"), nullptr);
}

// Takes the conversion helpers one after the other and tries the ends of their ranges, because a
// stored value may be damaged and a typed one may be anything.
TEST_F(PrefPanel, WhatTheFieldsShowAndStore)
{
    // The autosave clock: 04:15 is 15300.
    for (const auto& [seconds, hour, minute] : {std::tuple{15300, 4, 15}, std::tuple{0, 0, 0}, std::tuple{86399, 23, 59}}) {
        // 15300 seconds are 4 * 3600 with 900 left, and 900 / 60 gives 15. For 86399 the last 59
        // seconds are dropped, leaving 23:59.
        const ClockTime t = autosaveClockTime(seconds);
        EXPECT_EQ(t.hour, hour);
        EXPECT_EQ(t.minute, minute);
    }
    EXPECT_EQ(autosaveClockSeconds({4, 15}), 15300);
    EXPECT_EQ(autosaveClockTime(-5).hour, 0) << "a damaged value shows midnight";
    // One minute is the least interval, so 0 and negative entries are raised to 1.
    EXPECT_EQ(autosaveMinutesToStore(0), 1);
    EXPECT_EQ(autosaveMinutesToStore(-3), 1);
    EXPECT_EQ(autosaveMinutesToStore(20), 20);
    // Unit 1 counts minutes, unit 2 means a time of day, and the text beside the field follows it.
    EXPECT_EQ(autosaveUnitText(1), "Minuten");
    EXPECT_EQ(autosaveUnitText(2), "Uhr");

    // Windows never turn invisible.
    EXPECT_EQ(boundedOpacity(0.0), leastOpacity);
    EXPECT_EQ(boundedOpacity(0.7), 0.7);
    EXPECT_EQ(boundedOpacity(2.0), 1.0);
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through. Full opacity is the answer wanted here.
    EXPECT_EQ(boundedOpacity(NAN), 1.0);

    // Ports and the reconnect interval.
    const struct {
        // Values outside 1 ... 65535 are shown as 46412. So is 46411, although it is a possible
        // port number. Both ends of the range are kept.
        int64_t stored, shown;
    } ports[] = {{46411, 46412}, {0, 46412}, {70000, 46412}, {-1, 46412}, {1, 1}, {65535, 65535}, {5000, 5000}};
    for (const auto& p : ports) EXPECT_EQ(shownTcpPort(p.stored), p.shown) << p.stored;
    // The interval is limited to 10 ... 180: 5 is raised, 500 is lowered and 15 passes unchanged.
    EXPECT_EQ(shownSecNextSync(5), 10);
    EXPECT_EQ(shownSecNextSync(500), 180);
    EXPECT_EQ(shownSecNextSync(15), 15);

    // The picture size: limited to 64 ... 512, a question above 256 unless declined for good.
    const struct {
        // "asked" is the size the question names, with 0 for no question. The limit is applied
        // first, so typing 1000 stores 512 and asks about 512. Exactly 256 does not ask yet, and
        // noBox suppresses the question without changing the stored size.
        int64_t typed;
        bool noBox;
        int64_t stored, asked;
    } pictures[] = {{40, false, 64, 0},   {64, false, 64, 0},   {200, false, 200, 0}, {256, false, 256, 0},
                    {300, false, 300, 300}, {1000, false, 512, 512}, {300, true, 300, 0}};
    for (const auto& p : pictures) {
        const PicPixelChoice c = picPixelChoice(p.typed, p.noBox);
        EXPECT_EQ(c.stored, p.stored) << p.typed;
        EXPECT_EQ(c.asked, p.asked) << p.typed;
    }
    // The amount is side * side * 4 bytes, divided by 1000 and cut off: 300 gives 360000 and so
    // 360, 512 gives 1048576 and so 1048, not 1049.
    EXPECT_EQ(picPixelQuestion(300), "300 Pixel sind 360 kBytes pro Bild!");
    EXPECT_EQ(picPixelQuestion(512), "512 Pixel sind 1048 kBytes pro Bild!");

    // A zoom below 1 is raised to 1, and NaN ends there as well.
    EXPECT_EQ(zoomToStore(0.5), 1.0);
    EXPECT_EQ(zoomToStore(1.25), 1.25);
    EXPECT_EQ(zoomToStore(NAN), 1.0);
    EXPECT_EQ(msOfMinutes(5), 300000);
    // Whole minutes only: 119999 ms are one millisecond short of two minutes and give 1.
    EXPECT_EQ(minutesOfMs(119999), 1);
    EXPECT_TRUE(vatRateAllowed(0));
    EXPECT_TRUE(vatRateAllowed(10000));
    EXPECT_FALSE(vatRateAllowed(10001)) << "would not fit a 16-bit slot far above";
    EXPECT_FALSE(vatRateAllowed(-1));
    // An empty name and the entry "Kein Eintrag" both mean that no calendar is chosen.
    EXPECT_FALSE(calendarChosen(""));
    EXPECT_FALSE(calendarChosen("Kein Eintrag"));
    EXPECT_TRUE(calendarChosen("Arbeit"));
}

// A station another machine uses is refused with its name; an entry of no
// run yet, of this run or of another station is not.
TEST_F(PrefPanel, AStationInUseIsRefused)
{
    // 1234 becomes the id of this run, so an entry with that id belongs to this station and must
    // not block it.
    setSyncId(1234);
    auto entry = [](int64_t no, int64_t id) {
        return Value(Dict{{KEY("ClientNo"), Value::int64(no)}, {KEY("Id"), Value::int64(id)}, {KEY("ClientName"), Value("Lager")}});
    };
    // Role 3 is looked up among the clients and role 1 among the connections. An entry blocks when
    // its number equals the role and its id is neither 0 nor 1234, as with number 3 and id 99.
    // Role 0 is not refused even with a matching entry, and an element that is no dictionary is
    // passed over.
    const struct {
        int64_t role;
        Array clients, connections;
        const char* message;
    } cases[] = {
        {3, Array{entry(3, 99)}, Array(), "Lager|ist bereits als Client-Nr. 3 eingestellt"},
        {1, Array(), Array{entry(1, 99)}, "Lager|ist bereits als Server eingestellt"},
        {3, Array{entry(3, 0)}, Array(), ""},
        {3, Array{entry(3, 1234)}, Array(), ""},
        {3, Array{entry(2, 99)}, Array(), ""},
        {0, Array{entry(0, 99)}, Array(), ""},
        {3, Array{Value("kein Eintrag")}, Array(), ""},
    };
    for (const auto& c : cases) {
        // No refusal comes back as an empty optional. value_or turns it into an empty string, so
        // one message column serves both outcomes.
        const std::optional<QString> refused = stationInUse(c.role, c.clients, c.connections, syncState().syncId);
        EXPECT_EQ(refused.value_or(QString()), QString::fromUtf8(c.message)) << c.role;
    }
    EXPECT_TRUE(roleNeedsFirstCompany(1, 1));
    EXPECT_FALSE(roleNeedsFirstCompany(0, 1)) << "working alone is always allowed";
    EXPECT_FALSE(roleNeedsFirstCompany(2, 0));
}

// The role, the small batch, the protocol and the main currency take effect at once.
TEST_F(PrefPanel, WhatIsTakenAtOnce)
{
    // The inert base answers the other service calls, so the test only has to count the two it
    // cares about.
    struct Counting : InertSyncServices {
        void reconnect() override { ++reconnects; }
        void updateActiveClients() override { ++activeClients; }
        int reconnects = 0, activeClients = 0;
    } sync;
    setSyncServices(&sync);
    setNetworkRole(2);
    EXPECT_EQ(prefLong(KEY("ClientServer"), 0), 2);
    // Exactly one call each: a role change that reconnected twice would fail here.
    EXPECT_EQ(sync.reconnects, 1);
    EXPECT_EQ(sync.activeClients, 1);

    // The return value is the new state. Switched on, the batch is 100 blocks; switched off again,
    // it is back at 1000.
    EXPECT_TRUE(togglePauseNach100());
    EXPECT_EQ(syncState().maxBlocks, 100);
    EXPECT_FALSE(togglePauseNach100());
    EXPECT_EQ(syncState().maxBlocks, 1000);

    // The argument picks which of two switches is flipped: false the protocol, true the note about
    // the detail lines.
    toggleProtocolSetting(false);
    EXPECT_EQ(g.protocol, 1);
    EXPECT_FALSE(debugNoteShown());
    toggleProtocolSetting(true);
    EXPECT_TRUE(debugNoteShown());
    EXPECT_EQ(g.protocol, 1) << "the detail lines leave the protocol as it is";

    struct Totals : InertBookkeepingServices {
        // Keeping the flag of each call checks number and kind together: a vector holding one
        // false means one call, not forced.
        void calcKontoSummen(bool force) override { calls.push_back(force); }
        std::vector<bool> calls;
    } books;
    setBookkeepingServices(&books);
    // The main currency counts the other way round from the arguments: 1 selects the first symbol,
    // EUR, and 0 the second, CHF.
    setCurrencySymbols("EUR", "CHF");
    setMainCurrency(0);
    EXPECT_EQ(tavo.euro, 0);
    EXPECT_EQ(books.calls, std::vector<bool>{false});
    EXPECT_EQ(discountLabel(), "% Rabatt ab CHF:");
    setMainCurrency(1);
    EXPECT_EQ(discountLabel(), "% Rabatt ab EUR:");

    // The path is given without a closing slash and must get one, in the running state as well as
    // in the stored setting, since file names are appended to it directly.
    setCompanyFolderPath(CompanyFolder::Pdf, "/srv/pdf");
    EXPECT_EQ(tavo.pdfPath, "/srv/pdf/");
    EXPECT_EQ(prefString(KEY("PdfPath")), "/srv/pdf/");
}

// The data folder the panel shows is the current company's; a new one renames
// the company after it, a folder of another company of the list is refused,
// and choosing the same folder changes nothing (the name given stays).
TEST_F(PrefPanel, TheDataFolderOfTheCurrentCompany)
{
    const QString base = dataFolder();
    QDir().mkpath(base + "Nord");
    QDir().mkpath(base + "Süd");
    // The list has to share these dictionaries rather than copy them: the checks below read the
    // changed path and name back through "first".
    Dict first{{KEY("Link"), Value::int64(1)}, {KEY("Name"), Value("Muster & Söhne")}, {KEY("Path"), Value(base + "Nord/")}};
    Dict second{{KEY("Link"), Value::int64(2)}, {KEY("Name"), Value("Süd")}, {KEY("Path"), Value(base + "Süd/")}};
    setCompanies(Array{Value(first), Value(second)});
    setOpenCompanyLink(1);
    useDataFolder(base + "Nord/");
    EXPECT_EQ(currentCompanyFolder(), base + "Nord/");
    // The folder is passed without its closing slash and must still count as Nord/. Otherwise the
    // next call would take it for a new folder and rename the company to "Nord".
    EXPECT_EQ(companyFolderRefusal(base + "Nord"), QString());
    EXPECT_FALSE(storeCompanyFolder(base + "Nord"));
    EXPECT_EQ(dicString(first, KEY("Name")), "Muster & Söhne");
    EXPECT_TRUE(companyFolderRefusal(base + "Süd/").contains("gehört schon zum Mandanten „Süd“"));
    // The new name is the last part of the path, so base + "Archiv" gives "Archiv".
    EXPECT_TRUE(storeCompanyFolder(base + "Archiv"));
    EXPECT_EQ(dicString(first, KEY("Path")), base + "Archiv/");
    EXPECT_EQ(dicString(first, KEY("Name")), "Archiv");
    // A company the list does not name keeps the identity it has.
    setOpenCompanyLink(9);
    // Link 9 matches no entry, so the folder shown is the one handed to useDataFolder, Nord/, and
    // not the Archiv/ just stored for Link 1.
    EXPECT_EQ(currentCompanyFolder(), base + "Nord/");
    EXPECT_FALSE(storeCompanyFolder(base + "Anders"));
    EXPECT_EQ(companyState().mandantLink, 9);
}
