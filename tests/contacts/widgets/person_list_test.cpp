/*
 * These tests fill the person store, open the list and compare the visible rows with what filters,
 * access limits, search and sorting should leave. A test changes its records before showList() or
 * announces them with setChanged, then acts on the list and reads the names or columns back.
 * Preferences and access data are shared state, so the tests put back the values that would
 * distort a later step. The last test runs on a generated company and is built only with
 * TAVOLIN_BENCH_COMPANY.
 */
#include "contacts/widgets/PersonListFixture.h"
#include "support/Children.h"
#include "contacts/store/PersonRemove.h"
#include "core/settings/SecData.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/app/VersionText.h"
#include "support/ModifierKeys.h"
#include "support/Shots.h"
#include "support/StylePainting.h"

#ifdef TAVOLIN_BENCH_COMPANY
#include "LargeCompany.h"
#endif

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <gtest/gtest.h>

class PersonList : public PersonListFixture {
protected:
    // Five persons with what each filter looks for.
    void addFilterPersons()
    {
        // Yesterday is taken from the program's clock, not the system's, so the reminder is
        // already due by the time the list uses.
        const Date yesterday = dateOfDateTime(programClock().now().addDays(-1));
        alpha = add("Alpha", "1");
        alpha.set(KEY("GroupIdxSet"), Value(IndexSet{1}));
        alpha.set(KEY("RemindTime"), Value(yesterday));
        dicSetBool(alpha, KEY("DateinutzJa"), true);
        beta = add("Beta", "2");
        dicSetBool(beta, KEY("Inaktiv"), true);
        gamma = add("Gamma", "3");
        removePerson(*pers, gamma, true);
        delta = add("Delta GmbH", "4");
        delta.set(KEY("GroupIdxSet"), Value(IndexSet{2}));
        dicSetLong(delta, KEY("RechStatus"), 4);
        persAdrSetBool(delta, 0, KEY("IsFirma"), true);
        epsilon = add("Epsilon", "5");
        dicSetString(epsilon, KEY("IcalId"), "kalender-1");
        // The order matters: setChanged runs first, then the mark is taken off Alpha and Beta
        // again. That leaves Delta GmbH and Epsilon for the filter of changed persons. Gamma was
        // deleted above and is left out here.
        for (Dict* p : {&alpha, &beta, &delta, &epsilon}) pers->store().setChanged(*p);
        for (Dict* p : {&alpha, &beta}) p->remove(KEY("Changed"));
    }
    // Kept as members so that a test can still change a person after addFilterPersons(), as the
    // employee test does with delta and gamma.
    Dict alpha, beta, gamma, delta, epsilon;
};

TEST_F(PersonList, FiltersShowWhatTheyName)
{
    addFilterPersons();
    showList();
    struct Case {
        int64_t filter;
        QStringList shown;
    } cases[] = {
        {PersonFilter::all, {"Alpha", "Delta GmbH", "Epsilon"}},
        {PersonFilter::reminders, {"Alpha"}},
        {PersonFilter::changed, {"Delta GmbH", "Epsilon"}},
        {PersonFilter::deleted, {"Gamma"}},
        {PersonFilter::consent, {"Alpha"}},
        {PersonFilter::nothing, {}},
        {PersonFilter::firstGroup + 1, {"Delta GmbH"}},  // "Lieferant", the second group
        {PersonFilter::firstGroup, {"Alpha"}},
    };
    // Beta is missing from all these lists because inactive persons stay hidden until the check
    // box is set further down. Gamma is deleted and shows up under the deleted filter alone.
    for (const Case& c : cases) {
        filter(c.filter);
        EXPECT_EQ(names(), c.shown) << "filter " << c.filter;
    }
    // Alt-7: calendar events without a reminder, deleted or not.
    holdOption(true);
    // The same filter value gave Gamma in the table above; the held key alone changes its meaning.
    // Epsilon qualifies through its IcalId and its missing RemindTime.
    filter(PersonFilter::deleted);
    EXPECT_EQ(names(), QStringList({"Epsilon"}));
    // The key is released before the next filter, which would otherwise run with it held.
    holdOption(false);

    // The other lists name persons: suppliers must be in the group "Lieferant".
    services.suppliers = {dicLong(alpha, KEY("Link")), dicLong(delta, KEY("Link"))};
    services.customers = {dicLong(alpha, KEY("Link"))};
    filter(PersonFilter::suppliers);
    EXPECT_EQ(names(), QStringList({"Delta GmbH"}));
    filter(PersonFilter::customers);
    EXPECT_EQ(names(), QStringList({"Alpha"}));

    // The group filter with the status setting 7: only "Rechnung" (4).
    prefSetLong(KEY("PersGroupFiltStat"), 7);
    // Called again after a change of the group preferences and before the filter is applied, here
    // and in the second round below.
    chooseGroupsAsTheyAre();
    filter(PersonFilter::groupFilter);
    EXPECT_EQ(names(), QStringList({"Delta GmbH"}));
    // The status setting goes back to 0 before the firm setting is tried. With both active, 7
    // would leave only Delta GmbH and 2 would then drop it as a firm, so the list would be empty.
    prefSetLong(KEY("PersGroupFiltStat"), 0);
    prefSetLong(KEY("PersGroupFiltFirma"), 2);
    chooseGroupsAsTheyAre();
    filter(PersonFilter::groupFilter);
    EXPECT_EQ(names(), QStringList({"Alpha", "Epsilon"})) << "no firms";
    prefSetLong(KEY("PersGroupFiltFirma"), 0);

    // Inactive persons with the toolbar's check box.
    filter(PersonFilter::all);
    childNamed<QCheckBox>(*list, "showInaktiveBut")->setChecked(true);
    EXPECT_EQ(names(), QStringList({"Alpha", "Beta", "Delta GmbH", "Epsilon"}));
    EXPECT_TRUE(prefBool(KEY("ShowInaktivePers"), false));

    // Marked: the selection.
    select({1, 3});
    // Rows 1 and 3 count in the list of four that includes Beta, so they mean Beta and Epsilon.
    // The inactive check box is still on.
    filter(PersonFilter::marked);
    EXPECT_EQ(names(), QStringList({"Beta", "Epsilon"}));
}

TEST_F(PersonList, AnEmployeeSeesOnlyTheirPersonsInEveryFilter)
{
    addFilterPersons();
    dicSetLong(delta, KEY("Mitarbeiter"), 7);
    dicSetLong(gamma, KEY("Mitarbeiter"), 8);
    // The restriction is in place before the list opens, so the first rows shown are already
    // limited to employee 7, who has Delta GmbH.
    dicSetBool(secData, KEY("ShowOnlyMARecords"), true);
    dicSetLong(secData, KEY("MitarbeiterLink"), 7);
    showList();
    EXPECT_EQ(names(), QStringList({"Delta GmbH"}));
    // Gamma is deleted but belongs to employee 8, and Alpha has the consent mark but no employee,
    // so neither may appear here.
    for (int64_t f : {PersonFilter::deleted, PersonFilter::consent, PersonFilter::unsynced}) {
        filter(f);
        EXPECT_TRUE(names().isEmpty()) << "filter " << f;
    }
    // Cleared so that the restriction does not remain set after this test.
    secData = Dict();
}

TEST_F(PersonList, SearchFindsEveryAddressAndTypingNarrows)
{
    addFilterPersons();
    Dict far = add("Ferne GmbH", "6");
    // Berlin is put into an address appended behind the existing ones, so a search that looked at
    // the first address alone would miss it. The lower-case search text also has to match the
    // capital B.
    Array a = dicArray(far, KEY("PersAdrArray"));
    a.append(Value(Dict{{KEY("Name1"), Value("Dritte")}, {KEY("Ort"), Value("Berlin")}}));
    pers->store().setChanged(far);
    // Forty persons who match "m" but not "mü" give the second key something to remove. The two
    // names below then part at the third key: "mü" fits both, "mül" fits Müller but not Mühle.
    for (int i = 0; i < 40; ++i) add(QStringLiteral("Mustermann<Max%1").arg(i));
    add("Müller<Anna");
    add("Mühle GmbH");
    showList();
    search("berlin");
    EXPECT_EQ(names(), QStringList({"Ferne GmbH"}));
    search("");
    // Typed key by key, the list narrows step by step and always equals a fresh search.
    QString typed;
    for (QChar c : QStringLiteral("mül")) {
        typed += c;
        // The rows left by the key press are read before search() replaces them with those of a
        // fresh search for the same text. If narrowing dropped a match or kept a wrong row, the
        // two lists would differ.
        list->characterKey(c.unicode(), false);
        const QStringList narrowed = names();
        search(typed);
        EXPECT_EQ(narrowed, names()) << typed.toStdString();
    }
    EXPECT_EQ(names(), QStringList({"Anna Müller"}));
    list->characterKey(8, false);  // Backspace widens again
    EXPECT_EQ(names(), QStringList({"Anna Müller", "Mühle GmbH"}));
    EXPECT_EQ(childNamed<QLineEdit>(*list, "searchField")->text(), "mü");
}

TEST_F(PersonList, HeaderSortAndInfoLine)
{
    // The numbers are strings, so a plain text sort would give 10, 2, 9. The expected 2, 9, 10
    // shows that the column sorts by value.
    Dict two = add("Zwei", "2"), ten = add("Zehn", "10"), nine = add("Neun", "9");
    dicSetLong(two, KEY("Umsatz"), 12345);
    dicSetLong(nine, KEY("Umsatz"), 100);
    dicSetLong(ten, KEY("RechStatus"), 6);
    dicSetLong(nine, KEY("RechStatus"), 20);
    showList();
    // The positions are looked up by ident, so the test does not depend on the order of the
    // columns.
    int nr = -1, status = -1;
    for (size_t i = 0; i < list->columns().size(); ++i) {
        if (list->columns()[i].ident == QLatin1String("Nr")) nr = int(i);
        if (list->columns()[i].ident == QLatin1String("Status")) status = int(i);
    }
    select({1});  // "Zehn"
    // Before this sort the rows run by name: Neun, Zehn, Zwei. Zehn is therefore row 1 when
    // selected and row 2 once the numbers ascend.
    list->tableView()->horizontalHeader()->setSortIndicator(nr, Qt::AscendingOrder);
    QApplication::processEvents();
    EXPECT_EQ(column("Nr"), QStringList({"2", "9", "10"}));
    EXPECT_EQ(dicString(pers->personenDic(), KEY("SortKey")), "Nr");
    EXPECT_TRUE(dicBool(pers->personenDic(), KEY("SortReverse"))) << "holds the ascending flag";
    EXPECT_EQ(list->selectedRows(), std::vector<int>({2})) << "the selection follows its person";
    list->tableView()->horizontalHeader()->setSortIndicator(nr, Qt::DescendingOrder);
    QApplication::processEvents();
    EXPECT_EQ(column("Nr"), QStringList({"10", "9", "2"}));
    EXPECT_EQ(column("Status"), QStringList({"Mahnung", "Datensatz defekt", ""}));
    // Row 0 is Zehn in the descending order, the person with status 6, whose text must be red.
    EXPECT_EQ(list->model()->index(0, status).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    prefString(KEY("SymbolEuro"), QStringLiteral("€"));  // as a company start stores it
    select({1, 2});
    // Rows 1 and 2 are now Neun and Zwei. Their amounts are stored in hundredths: 100 + 12345 =
    // 12445, shown as 124,45.
    EXPECT_EQ(childNamed<QLabel>(*list, "markInfo")->text(),
              "Umsatz: € 124,45  Gewinn: € 0,00  Markiert: 2    Angezeigt: 3    Alle: 3 ");
    EXPECT_EQ(list->windowTitle(), QStringLiteral("* %1  %2 / Personen/Firmen").arg(g.progName, versionText(g.progVersion, g.betaBuild)));
    // The marks come back after another filter.
    filter(PersonFilter::nothing);
    filter(PersonFilter::all);
    EXPECT_EQ(list->selectedRows(), std::vector<int>({1, 2}));
}

#ifdef TAVOLIN_BENCH_COMPANY
TEST_F(PersonList, GeneratedPersonsOnScreen)
{
    bench::addLargeCompanyPersons(*pers, 800);
    showList();
    // The expected number is counted from the store itself, leaving out deleted and inactive
    // persons, so it holds whatever mix the generator makes.
    int active = 0;
    for (int i = 0; i < pers->store().count(); ++i)
        active += !pers->store().isDeleted(i) && !dicBool(pers->store().dict(i), KEY("Inaktiv"));
    EXPECT_EQ(list->model()->rowCount(), active);
    // Takes the text after "Angezeigt: " up to the next space and reads it as a number, to be
    // compared with the same count as the rows.
    EXPECT_EQ(childNamed<QLabel>(*list, "markInfo")->text().section(QLatin1String("Angezeigt: "), 1).section(QLatin1Char(' '), 0, 0).toInt(), active);
    search("berlin");
    // The result must lie strictly between none and all, so neither an empty search nor one that
    // is ignored can pass.
    EXPECT_GT(list->model()->rowCount(), 0);
    EXPECT_LT(list->model()->rowCount(), active);
    search("");
    // Some rows are selected and others not, so both kinds of cell go into the pixel comparison.
    select({0, 2, 3});
    // The cells look as the style's own cell painter draws them.
    const auto [own, styles] = ownAndStylePainted(list->tableView());
    EXPECT_EQ(differingPixels(own, styles), 0);
    const QImage shot = list->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QTemporaryDir dir;
    EXPECT_TRUE(saveShot(shot, dir.path(), QStringLiteral("person-list.png")));
}
#endif
