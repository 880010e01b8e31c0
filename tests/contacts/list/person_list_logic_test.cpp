/*
 * Checks how person records turn into what the list shows: cell texts and colours, membership in
 * condition groups, salutations, and the rows a search text leaves. The tests fill the fixture's
 * store with add(), change records through the dictionary helpers and compare the results with
 * literal values. The search tests keep one TypedSearch over several texts, because its list state
 * carries over from one key to the next. A record edited in place is reported with setChanged
 * before the next search. The salutation test installs form services for the whole process and has
 * to take them out again.
 */
#include "contacts/ContactsFixture.h"
#include "contacts/list/PersonActions.h"
#include "contacts/list/PersonDisplay.h"
#include "framework/list/ListState.h"
#include "contacts/list/PersonCells.h"
#include "contacts/list/PersonVisibility.h"
#include "core/access/PrefAccess.h"
#include "core/neighbours/FormServices.h"
#include "core/units/DayNumbers.h"
#include "framework/list/CellsByName.h"

#include <functional>
#include <gtest/gtest.h>

using PersonListLogic = ContactsFixture;

namespace {
// The person list's display pass as the search field runs it, key after key.
struct TypedSearch {
    explicit TypedSearch(Persons& p) : persons(p), list(p.store()) {}
    // The names shown for the search text.
    QStringList shown(const QString& search)
    {
        list.setSearchString(search);
        display.run(list, persons, PersonDisplay::Input{});
        QStringList out;
        // The display list holds store indices in display order, so each index goes back through
        // the store to get its name.
        for (int i : list.disp().indices()) out << persAdrName1Disp(persons.store().dict(i), 0);
        return out;
    }
    // Only a reference, so the Persons passed in must outlive the search.
    Persons& persons;
    // Lives as long as the struct: a search that narrows the last one is only tested if the same
    // object runs both texts.
    ListState list;
    PersonDisplay display;
};
} // namespace

TEST_F(PersonListLogic, CellTexts)
{
    // Two kinds of unknown status are told apart: -2 and 12 give an empty text, while -3 and 20
    // are reported as a broken record.
    struct Case {
        int64_t status;
        const char* text;
    } statuses[] = {{-2, ""},          {-1, "Interessent"}, {4, "Rechnung"}, {8, "Gesperrt"},
                    {12, ""},          {20, "Datensatz defekt"}, {-3, "Datensatz defekt"}};
    for (const Case& c : statuses) EXPECT_EQ(rechStatusText(c.status), QString::fromUtf8(c.text)) << c.status;

    Dict p = add("Muster<Anna", "17");
    // The set names groups by Link, not by position: Links 1 and 4 of the default groups are Kunde
    // and Privat, which the Gruppe cell joins with a comma.
    p.set(KEY("GroupIdxSet"), Value(IndexSet{1, 4}));
    // Amounts are whole hundredths, so 123456 shows as 1.234,56.
    dicSetLong(p, KEY("Umsatz"), 123456);
    dicSetLong(p, KEY("RechStatus"), 6);
    dicSetLong(p, KEY("LastBuy"), dayNumberOfQDate(QDate(2026, 3, 1)));
    PersonCells cells(*pers);
    auto personCellText = [&cells](const Persons&, const Dict& person, const char* column) {
        return cellTextByName(cells, person, QString::fromLatin1(column));
    };
    auto personCellColor = [&cells](const Dict& person, const char* column) {
        return cellColorByName(cells, person, QString::fromLatin1(column));
    };
    // A name is stored as surname, '<', first name, and is shown with the first name in front.
    EXPECT_EQ(personCellText(*pers, p, "Name1").value(), "Anna Muster");
    EXPECT_EQ(personCellText(*pers, p, "Gruppe").value(), "Kunde, Privat");
    EXPECT_EQ(personCellText(*pers, p, "Umsatz").value(), "1.234,56");
    // A column with nothing to show still returns a value, the empty string. A missing value, as
    // for ChangeTime below, means these cells do not serve the column.
    EXPECT_EQ(personCellText(*pers, p, "Gewinn").value(), "") << "empty when 0";
    EXPECT_EQ(personCellText(*pers, p, "R-Datum").value(), "01.03.26");
    EXPECT_EQ(personCellText(*pers, p, "Zahlart").value(), "Unbestimmt");
    EXPECT_EQ(personCellText(*pers, p, "Nr").value(), "17");
    EXPECT_FALSE(personCellText(*pers, p, "ChangeTime").has_value()) << "the common columns serve it";
    EXPECT_EQ(personCellColor(p, "Status").value(), QColor(Qt::red));
    EXPECT_FALSE(personCellColor(p, "Name1").has_value());
}

TEST_F(PersonListLogic, ConditionGroups)
{
    Dict p = add("Bedingt");
    dicSetLong(p, KEY("Umsatz"), 150000);  // 1500.00
    persAdrSetString(p, 0, KEY("PLZ"), "50667");
    dicSetLong(p, KEY("LastBuy"), 45000);
    // Builds a group with a condition. From the cases below, operator 0 tests for equality, 2 for
    // less than and 3 for at least.
    auto group = [](int64_t field, int64_t op, const QString& value) {
        Dict g{{KEY("GroupCondition"), Value(true)}};
        dicSetLong(g, KEY("ConditionField"), field);
        dicSetLong(g, KEY("ConditionOperator"), op);
        dicSetString(g, KEY("ConditionValue"), value);
        return g;
    };
    // Condition values are read in German notation: "1.500" is 1500, and "1.500,01" is 150001
    // hundredths, just above the person's 150000, so "at least" fails. A group without
    // GroupCondition lets the person through.
    struct Case {
        Dict g;
        bool passes;
    } cases[] = {
        {group(0, 3, "1500"), true},  {group(0, 2, "1500"), false}, {group(0, 0, "1500,00"), true},
        {group(0, 0, "1.500"), true}, {group(0, 3, "1.500,01"), false}, {group(2, 2, "60.000"), true},
        {group(2, 2, "60000"), true}, {group(2, 1, "50667"), false}, {Dict{{KEY("Name"), Value("ohne")}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(checkPersonCondition(p, c.g), c.passes) << dicString(c.g, KEY("ConditionValue")).toStdString();
    // A field the persons do not know lets nobody through, and says so once.
    prompts.expectMessage();
    EXPECT_FALSE(checkPersonCondition(p, group(9, 0, "1")));
    EXPECT_FALSE(checkPersonCondition(p, group(9, 1, "1")));
    // A date condition takes its value from ConditionDate and leaves ConditionValue empty. Day
    // 45000 is at least day 44999, so the person passes.
    Dict byDate = group(3, 3, "");
    byDate.set(KEY("ConditionDate"), Value(dateOfDayNumber(44999)));
    EXPECT_TRUE(checkPersonCondition(p, byDate));
}

namespace {
// Form services that expand just the surname placeholder. They keep the context they were given,
// so the test can check both the finished text and the Link it was made from.
class ExpandingForms : public InertFormServices {
public:
    void setRecordContext(const Dict& person, int64_t address, int64_t delivery) override
    {
        p = person;
        adr = address;
        del = delivery;
    }
    RichText layoutLine(const RichText& text, int64_t, int64_t) override
    {
        QString t = text.text();
        // The address is looked up by its Link, not its index. The surname is the part of Name1
        // before '<', so "Berg<Olaf" puts in "Berg".
        for (int i = 0; i < persAdrCount(p); ++i)
            if (persAdrLong(p, i, KEY("Link")) == adr)
                t.replace("<KNACHNAME>", persAdrName1(p, i).section('<', 0, 0));
        return RichText(t);
    }
    Dict p;
    // Start values that differ from the expected 7 and -1, so the checks fail if no context was
    // set.
    int64_t adr = -9, del = -9;
};
} // namespace

TEST_F(PersonListLogic, SalutationOfAnAddress)
{
    ExpandingForms forms;
    setFormServices(&forms);
    Dict p = add("Muster<Anna");
    Array a = dicArray(p, KEY("PersAdrArray"));
    // Becomes address 2, behind the two that add() made. Its Link 7 differs from its index, which
    // shows which of the two reaches the context.
    a.append(Value(Dict{{KEY("Link"), Value::int64(7)}, {KEY("Name1"), Value("Berg<Olaf")}}));
    createAnredeText(*pers, p, 2, "Herr");
    EXPECT_EQ(persAdrAnrede(p, 2), "Sehr geehrter Herr Berg,");
    EXPECT_EQ(forms.adr, 7) << "the context names the address by its Link";
    EXPECT_EQ(forms.del, -1);
    createAnredeText(*pers, p, 9, "Frau");
    EXPECT_EQ(persAdrAnrede(p, 0), "Sehr geehrte Frau Muster,") << "past the end: address 0";
    createAnredeText(*pers, p, 1, "Dr.");
    EXPECT_EQ(persAdrAnrede(p, 1), "Sehr geehrte Damen und Herren,") << "no salutation of that title: the first";
    // The services are a local object, so the global pointer must be cleared before it goes out of
    // scope.
    setFormServices(nullptr);
}

TEST_F(PersonListLogic, SearchFollowsChangesOrderAndAnyAlphabet)
{
    for (const char* n : {"Łukasiewicz<Jan", "Müller<Anna", "Meier<Otto", "Schmidt<Eva"}) add(n);
    TypedSearch typed(*pers);
    auto shown = [&](const QString& search) { return typed.shown(search); };
    EXPECT_EQ(shown("ł"), QStringList({"Jan Łukasiewicz"})) << "a word beyond Latin-1";
    EXPECT_EQ(shown("müll"), QStringList({"Anna Müller"}));
    // "Schmidt<Eva" has its only e in the capital of Eva, so the match ignores case and covers
    // first names.
    EXPECT_EQ(shown("e"), QStringList({"Jan Łukasiewicz", "Anna Müller", "Otto Meier", "Eva Schmidt"}));
    // A changed record is found by its new text, also while the search narrows.
    Dict otto = pers->store().dict(2);
    persAdrSetString(otto, 0, KEY("Name1"), "Maier<Otto");
    pers->store().setChanged(otto);
    EXPECT_EQ(shown("ei"), QStringList()) << "Meier is gone";
    EXPECT_EQ(shown("ai"), QStringList({"Otto Maier"}));
    EXPECT_EQ(shown("mai"), QStringList({"Otto Maier"}));
    // After a sort the texts follow their records.
    pers->store().sortPersons("Name1", true, pers->groupArray(), false);
    EXPECT_EQ(shown("a"), QStringList({"Otto Maier", "Anna Müller", "Eva Schmidt", "Jan Łukasiewicz"}));
    EXPECT_EQ(shown("schm"), QStringList({"Eva Schmidt"}));
    // A new person is searched too.
    add("Neumann<Nora");
    EXPECT_EQ(shown("neu"), QStringList({"Nora Neumann"}));
}

TEST_F(PersonListLogic, TypingOnFollowsWhatChangedSinceTheLastKey)
{
    // While the search narrows, a person deleted, made inactive or hidden by
    // the setting since the last key drops out; one the setting shows again comes back.
    auto flag = [](Persons& p, int i, Key key) {
        Dict d = p.store().dict(i);
        dicSetBool(d, key, true);
        p.store().setChanged(d);
    };
    auto makeInactive = [&](Persons& p, int i) { flag(p, i, KEY("Inaktiv")); };
    auto showInactive = [](bool on) { prefSetBool(KEY("ShowInaktivePers"), on); };
    // Each of the three names contains both "me" and "mei", so a row that goes or comes between
    // the two searches does so because of the change, not the text.
    const QStringList all = {"Eva Meister", "Anna Meiser", "Otto Meier"}, withoutAnna = {"Eva Meister", "Otto Meier"};
    struct Case {
        const char* what;
        std::function<void(Persons&)> before, change;
        QStringList shownBefore, shownAfter;
    };
    // Index 1 is Anna Meiser in each case. The last case runs the other way: she is missing from
    // the first result, so narrowing that result alone could not bring her back.
    const Case cases[] = {
        {"deleted", [&](Persons&) { showInactive(false); }, [&](Persons& p) { flag(p, 1, KEY("Deleted")); }, all,
         withoutAnna},
        {"made inactive", [&](Persons&) { showInactive(false); }, [&](Persons& p) { makeInactive(p, 1); }, all,
         withoutAnna},
        {"inactive ones hidden",
         [&](Persons& p) {
             showInactive(true);
             makeInactive(p, 1);
         },
         [&](Persons&) { showInactive(false); }, all, withoutAnna},
        {"inactive ones shown",
         [&](Persons& p) {
             showInactive(false);
             makeInactive(p, 1);
         },
         [&](Persons&) { showInactive(true); }, withoutAnna, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a store of its own, so the fixture is set up and torn down inside the
        // loop.
        SetUp();
        for (const char* n : {"Meister<Eva", "Meiser<Anna", "Meier<Otto"}) add(n);
        // Runs after the persons are added, since it may flag the one at index 1, and before the
        // first key.
        c.before(*pers);
        TypedSearch typed(*pers);
        auto shown = [&](const QString& search) { return typed.shown(search); };
        EXPECT_EQ(shown("me"), c.shownBefore);
        c.change(*pers);
        EXPECT_EQ(shown("mei"), c.shownAfter);
        TearDown();
    }
    // The loop ended with a TearDown and the test framework will call it once more, so the fixture
    // is set up again for it.
    SetUp();
}
