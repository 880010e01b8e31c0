/*
 * Checks loadFmData(), which loads the modules of a set, writes a statistics line to the protocol,
 * offers to import the address book and sets the first booking day. Small fakes supply the record
 * counts, the address book and the earliest booking, so no real data files are needed. A test
 * fills the set with addModules(), adjusts the fakes and makes the call. It then reads the return
 * value, the protocol file, the import counter or the globals.
 */
#include "core/company/CompanyStart.h"
#include "core/modules/ModuleSet.h"
#include "core/neighbours/AddressBookServices.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/units/DayNumbers.h"
#include "support/Fakes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// A module that reports its own count of records and loads nothing.
class CountingModule : public RecordModule {
public:
    CountingModule(QString name, int64_t count) : name_(std::move(name)), count_(count) {}
    QString moduleName() const override { return name_; }
    void setUp() override {}
    // The failure carries no text; the tests look only at the return value and at what was left
    // undone.
    IoResult load() override { return fail ? IoResult::failure(QString()) : IoResult(); }
    void clean(bool) override {}
    Dict rootDictionary() override { return Dict(); }
    IoValue<int64_t> pack() override { return {}; }
    IoResult writeFile(const QString&, bool) override { return IoResult(); }
    int64_t recordCount() const override { return count_; }
    bool fail = false;

private:
    QString name_;
    int64_t count_;
};

class Contacts : public AddressBookServices {
public:
    bool canImport() override { return available; }
    // Only counts, so a test can tell an accepted offer from a declined one.
    void importAdressbook() override { ++imports; }
    bool available = true;
    int imports = 0;
};

class Books : public InertBookkeepingServices {
public:
    uint16_t earliestBookingDay() override { return earliest; }
    uint16_t earliest = 0;
};
} // namespace

class LoadData : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        useDataFolder(dataFolder());
        // A fixed date, because the first booking day is measured against today.
        setToday(QDate(2026, 5, 8));
        // The services are registered as pointers to members of this fixture, so TearDown() has to
        // take them back before the fixture is destroyed.
        setAddressBookServices(&contacts);
        setBookkeepingServices(&books);
    }
    void TearDown() override
    {
        setAddressBookServices(nullptr);
        setBookkeepingServices(nullptr);
        GlobalsFixture::TearDown();
    }
    void addModules(int64_t bookings, int64_t persons, int64_t articles, int64_t documents)
    {
        // The tests with a table of cases call this once per case, and the modules of the case
        // before must not remain in the set.
        modules.clear();
        modules.add(std::make_unique<CountingModule>("Buchung", bookings));
        modules.add(std::make_unique<CountingModule>("Person", persons));
        modules.add(std::make_unique<CountingModule>("Artikel", articles));
        modules.add(std::make_unique<CountingModule>("Faktur", documents));
    }
    QString protocol()
    {
        QFile f(dataFolder() + "Protokoll.txt");
        // A protocol that does not exist reads as empty, so a check that some text is absent holds
        // then too.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    ModuleSet modules;
    Contacts contacts;
    Books books;
};

TEST_F(LoadData, TheStatisticsLineCountsTheModulesRecords)
{
    contacts.available = false;
    addModules(120, 35, 4000, 7);
    QFile persons(dataFolder() + "Personen");
    ASSERT_TRUE(persons.open(QIODevice::WriteOnly));
    // Megabytes are counted in millions: 2,500,000 bytes give "2.5 MB", where units of 1,048,576
    // would give 2.4. The other three files do not exist and show as 0.0.
    persons.write(QByteArray(2'500'000, 'p'));
    persons.close();
    ASSERT_EQ(loadFmData(modules), 0);
    EXPECT_TRUE(protocol().contains("Pers=35 (2.5 MB), Artkl=4000 (0.0 MB), Fakt=7 (0.0 MB), Buch=120 (0.0 MB)"))
        << protocol().toStdString();
    EXPECT_GT(companyState().lastSave, 0);
}

TEST_F(LoadData, AFailedFileStopsTheLoading)
{
    addModules(0, 0, 0, 0);
    static_cast<CountingModule*>(modules.module("Person"))->fail = true;
    EXPECT_EQ(loadFmData(modules), -1);
    // With no persons and an address book at hand the import would normally be offered. The failed
    // load ends the work before that point.
    EXPECT_EQ(contacts.imports, 0);
    EXPECT_FALSE(protocol().contains("Pers=")) << "no statistics of half-loaded data";
}

TEST_F(LoadData, TheAddressBookIsOfferedBelowSixPersons)
{
    // The limit lies between 5 and 6 persons: 5 brings the question, 6 does not. Without an
    // available address book there is none even for 2.
    struct Case {
        int64_t persons;
        bool available;
        const char* answer;  // nullptr: no question
        int imports;
    } cases[] = {{5, true, "Übernehmen", 1}, {5, true, "Nein", 0}, {0, true, "Übernehmen", 1},
                 {6, true, nullptr, 0},      {2, false, nullptr, 0}};
    for (const Case& c : cases) {
        addModules(0, c.persons, 0, 0);
        contacts.available = c.available;
        contacts.imports = 0;
        // The list of shown prompts grows over all the cases, so only the increase is compared.
        size_t asked = prompts.shown.size();
        if (c.answer) prompts.answer(c.answer);
        ASSERT_EQ(loadFmData(modules), 0);
        EXPECT_EQ(contacts.imports, c.imports) << c.persons;
        EXPECT_EQ(prompts.shown.size(), asked + (c.answer ? 1 : 0)) << c.persons;
        if (c.answer) { EXPECT_EQ(prompts.shown.back().buttons, (QStringList{"Übernehmen", "Nein"})); }
    }
    EXPECT_TRUE(protocol().contains("Adressbuch geladen"));
}

TEST_F(LoadData, FirstBookingDayIsTodayOrTheEarliestBooking)
{
    // There are no persons here, so with an address book available every call would ask about the
    // import.
    contacts.available = false;
    addModules(0, 0, 0, 0);
    const uint16_t today = uint16_t(dayNumberOfQDate(QDate(2026, 5, 8)));
    // The earlier of the two days wins, except that 0 means there is no booking. A first booking
    // 400 days ago is taken as it is; one 3 days ahead gives today.
    struct Case {
        uint16_t earliest, want;
    } cases[] = {{0, today}, {uint16_t(today - 400), uint16_t(today - 400)}, {uint16_t(today + 3), today}};
    for (const Case& c : cases) {
        books.earliest = c.earliest;
        // Reset to a value that no case expects, so that the result of the previous case cannot
        // pass for this one.
        tavo.firstBuchDay = 1;
        ASSERT_EQ(loadFmData(modules), 0);
        EXPECT_EQ(tavo.firstBuchDay, c.want) << c.earliest;
    }
}
