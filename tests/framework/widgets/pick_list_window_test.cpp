/*
 * Tests list windows that work as pick lists: opened on an array, edited, then taken or given up.
 * The first tests cover that cycle, the minimum count and the column chooser; the later ones add a
 * group list that serves a person list as filter chooser, as assignment dialog and as the place
 * where conditions and combinations are made. A dialog holds up the call that opens it, so its
 * script is registered beforehand and runs while the call waits. The person list and the group
 * list share one filter dictionary, through which the chosen groups reach the filter.
 */
#include "framework/StoreFixture.h"
#include "support/Children.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "framework/list/ColumnSettings.h"
#include "framework/store/Groups.h"
#include "framework/widgets/ClColumnBox.h"
#include "framework/widgets/ClEditCondition.h"
#include "framework/widgets/ClListbox.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/ColumnChooser.h"
#include "framework/widgets/RecordTableModel.h"
#include "framework/widgets/TestList.h"
#include "support/Shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A pick list of payment methods over an array of the caller's.
class PaymentList : public ClListbox {
public:
    // Gets only a name and no store: the records come with each openListbox call, so one window
    // can be opened several times over different data.
    PaymentList() : ClListbox(QStringLiteral("Zahlart"))
    {
        addColumn(QStringLiteral("Name"), QStringLiteral("Zahlart"), true, 200);
        addColumn(QStringLiteral("Tage"), QStringLiteral("Tage"), true, 60);
        addColumn(QStringLiteral("Link"), QStringLiteral("Link"), true, 60);
        addFilterItem(QStringLiteral("Alle"), 0);
        addFilterItem(QStringLiteral("Gelöschte"), 5);
        resize(480, 320);
    }
    using ClBase::setMinEntrys;
};

// A module's group list: a check box and the name.
class GroupList : public ClListbox {
public:
    explicit GroupList(DictStore& groups) : ClListbox(groups)
    {
        addColumn(QStringLiteral("Activ"), QString(), true, 30);
        addColumn(QStringLiteral("Name"), QStringLiteral("Gruppe"), true, 220);
        addColumn(QStringLiteral("Member"), QStringLiteral("Mitglieder"), true, 80);
        addFilterItem(QStringLiteral("Alle"), 0);
        resize(420, 360);
    }
};

// The condition editor of the test module: its turnover and its reminder.
class TestCondition : public ClEditCondition {
public:
    TestCondition()
    {
        setModulName(QStringLiteral("EditPersCondition"));
        // The two tables go together by position: Umsatz has type 0, Erinnerung type 2.
        fieldTab = {QStringLiteral("Umsatz"), QStringLiteral("Erinnerung")};
        typeTab = {0, 2};
    }
};

// A person pick list with its group list.
class PersonPicker : public ClListbox {
public:
    explicit PersonPicker(DictStore& persons) : ClListbox(persons)
    {
        addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 200);
        addFilterItem(QStringLiteral("Alle"), 0);
        addFilterItem(QStringLiteral("Gewählte Gruppen"), 100);
        setGroupMenuPos(2);
        setNoModal(true);  // an ordinary window beside the others
    }
};

class PickListWindowTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        prefSetBool(KEY("AskDelete"), false);
    }
    // Registers what to do in the next dialog of that name, so it has to stand before the call
    // that opens the dialog. The script fails if the window is not a W, and takes its picture
    // before act changes anything. The shot name is kept as a bare pointer until then, so pass a
    // literal.
    template <class W>
    void inList(const QString& name, std::function<void(W&)> act, const char* shot = nullptr)
    {
        prompts.inDialog(name, [this, act, shot](QObject* w) {
            W* list = dynamic_cast<W*>(w);
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->isVisible());
            if (shot) { EXPECT_TRUE(saveShot(list->grab().toImage(), dataFolder(), QString::fromLatin1(shot))); }
            act(*list);
        });
    }
    // The place in columns() serves as the model's column too, so tests can name a column by its
    // ident and don't depend on the order. An unknown ident gives -1.
    static int columnOf(const ClBase& list, const char* ident)
    {
        for (size_t i = 0; i < list.columns().size(); ++i)
            if (list.columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    static bool setCell(ClBase& list, int row, const char* ident, const QVariant& v, int role = Qt::EditRole)
    {
        return list.model()->setData(list.model()->index(row, columnOf(list, ident)), v, role);
    }
    static QStringList names(const Array& a)
    {
        QStringList out;
        for (const Value& v : a) out << dicString(v.toDict(), KEY("Name"));
        return out;
    }
};
} // namespace

// Adds, renames and deletes in the open list, then leaves it by cancel or by the close box. Both
// have to give openListbox the result 1 and leave the caller's array as it was; Enter gives 0 and
// keeps the edits. The same window is opened three times, so nothing may linger from a cancelled
// round.
TEST_F(PickListWindowTest, CancelAndTheCloseBoxGiveTheArrayBackOkKeepsTheEdits)
{
    PaymentList list;
    list.awakeFromNib();
    Array methods = recordsWithLinks({1, 2, 3});
    // An Array's dictionaries are shared, so a plain copy would change along with the original and
    // the comparison would prove nothing.
    const Array before = methods.deepCopy();
    for (const char* how : {"cancel", "closebox"}) {
        inList<PaymentList>(QStringLiteral("ClListbox"), [how](PaymentList& l) {
            EXPECT_EQ(l.model()->rowCount(), 3);
            l.newEntry();
            EXPECT_EQ(l.model()->rowCount(), 4);
            EXPECT_TRUE(setCell(l, 3, "Name", QStringLiteral("Lastschrift")));
            EXPECT_FALSE(setCell(l, 0, "Link", QStringLiteral("99"))) << "identity is not typed in";
            l.markRow(0, false);
            l.deleteEntry();
            if (QString::fromLatin1(how) == QLatin1String("cancel")) l.cancel();
            else l.close();
        }, "picklist.png");
        EXPECT_EQ(list.openListbox(methods), 1) << how;
        EXPECT_TRUE(methods == before) << how;
        EXPECT_FALSE(list.isVisible());
    }
    inList<PaymentList>(QStringLiteral("ClListbox"), [](PaymentList& l) {
        EXPECT_TRUE(setCell(l, 1, "Name", QStringLiteral("Bar")));
        QTest::keyClick(l.tableView(), Qt::Key_Enter, Qt::KeypadModifier);  // Enter takes the list
    });
    EXPECT_EQ(list.openListbox(methods), 0);
    EXPECT_EQ(names(methods), (QStringList{"R1", "Bar", "R3"}));
    EXPECT_TRUE(list.listChanged());
}

// Record 7 and its copy are both marked, since true as markRow's second argument adds to the
// marks. Deleting two of two would go below the minimum of 1, so one goes, a message follows and
// the lower row, the copy, stays. The message has to be expected before deleteEntry, which shows
// it.
TEST_F(PickListWindowTest, TheMinimumCountHoldsAndDuplicatesAreNamedCopy)
{
    PaymentList list;
    list.setMinEntrys(1);
    list.awakeFromNib();
    Array methods = recordsWithLinks({7});
    inList<PaymentList>(QStringLiteral("ClListbox"), [this](PaymentList& l) {
        l.markRow(0, false);
        l.duplizieren();
        EXPECT_EQ(l.model()->index(1, 0).data().toString(), QStringLiteral("R7 Kopie"));
        // Both go: the minimum keeps one of them.
        l.markRow(0, false);
        l.markRow(1, true);
        prompts.expectMessage();
        l.deleteEntry();
        EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Es muß 1 Datensatz in der Liste bleiben"));
        EXPECT_EQ(l.model()->rowCount(), 1);
        l.ok();
    });
    EXPECT_EQ(list.openListbox(methods), 0);
    EXPECT_EQ(names(methods), QStringList{"R7 Kopie"});
}

TEST_F(PickListWindowTest, EndAndHomeGoToTheLastAndFirstRowAndEnterTakesIt)
{
    PaymentList list;
    list.awakeFromNib();
    Array methods = recordsWithLinks({1, 2, 3, 4});
    inList<PaymentList>(QStringLiteral("ClListbox"), [](PaymentList& l) {
        l.tableView()->setFocus();
        QTest::keyClick(l.tableView(), Qt::Key_End);
        EXPECT_EQ(l.selectedRows(), std::vector<int>{3});
        QTest::keyClick(l.tableView(), Qt::Key_Home);
        EXPECT_EQ(l.selectedRows(), std::vector<int>{0});
        QTest::keyClick(l.tableView(), Qt::Key_End);
        // The choice is the marked record: the last one.
        EXPECT_EQ(l.state().markedRows(), std::vector<int>{3});
        QTest::keyClick(l.tableView(), Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_EQ(list.openListbox(methods), 0);
}

// Without a chooser set, manageColumns opens the real ClColumnBox. The store is declared before
// the list, so it is destroyed after it.
TEST_F(PickListWindowTest, TheColumnChooserOfAListIsTheColumnPickList)
{
    setColumnChooser(nullptr);
    TestStore store(QStringLiteral("Testliste"), generatedRecords(5));
    TestList list(store);
    list.awakeFromNib();
    list.show();
    // Found before the column is renamed and hidden. The renaming changes the title only, and the
    // number stays valid for the checks at the end.
    const int ort = columnOf(list, "Ort");
    ASSERT_FALSE(list.tableView()->isColumnHidden(ort));
    inList<ClColumnBox>(QStringLiteral("ClColumnBox"), [](ClColumnBox& box) {
        EXPECT_EQ(box.shownToolbarItems(), (QStringList{"SetAllActive", "SetNoneActive", "Font", "Color"}));
        int row = -1;
        for (int r = 0; r < box.model()->rowCount(); ++r)
            if (box.model()->index(r, 1).data().toString() == QLatin1String("Ort")) row = r;
        ASSERT_GE(row, 0);
        EXPECT_TRUE(setCell(box, row, "Activ", int(Qt::Unchecked), Qt::CheckStateRole));
        EXPECT_TRUE(setCell(box, row, "Name", QStringLiteral("Stadt")));
        box.ok();
    }, "columnbox.png");
    list.manageColumns();
    EXPECT_TRUE(list.tableView()->isColumnHidden(ort));
    EXPECT_EQ(list.model()->headerData(ort, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Stadt"));
}

namespace {
// Persons 1 to 4 in groups A (1), B (2) and C (3), with the pick list and its group list.
class GroupWindowTest : public PickListWindowTest {
protected:
    void SetUp() override
    {
        PickListWindowTest::SetUp();
        groups = std::make_unique<DictStore>(QStringLiteral("PersonGroupBox"), recordsWithLinks({1, 2, 3}));
        groups->dict(0).set(KEY("Name"), Value(QStringLiteral("Kunden")));
        groups->dict(1).set(KEY("Name"), Value(QStringLiteral("Lieferanten")));
        groups->dict(2).set(KEY("Name"), Value(QStringLiteral("Presse")));
        // Person 1 is in group 1, person 2 in 1 and 2, person 3 in 2, person 4 in none. The
        // expected rows of the tests below follow from this line. Person 4 gets no GroupIdxSet at
        // all, so a missing key has to count as "no group".
        const IndexSet sets[] = {IndexSet{1}, IndexSet{1, 2}, IndexSet{2}, IndexSet{}};
        Array a = recordsWithLinks({1, 2, 3, 4});
        for (int i = 0; i < 4; ++i)
            if (!sets[i].isEmpty()) a.at(i).toDict().set(KEY("GroupIdxSet"), Value(sets[i]));
        persons = std::make_unique<DictStore>(QStringLiteral("Person"), a);
        calcGroupMemberAnz(persons->data(), groups->data(), KEY("GroupIdxSet"), QStringLiteral("Person"));
        groupList = std::make_unique<GroupList>(*groups);
        condition = std::make_unique<TestCondition>();
        groupList->setConditionEditor(condition.get());
        groupList->awakeFromNib();
        picker = std::make_unique<PersonPicker>(*persons);
        picker->setGroupList(groupList.get());
        picker->setGroupArray(groups->data());
        // Both windows get the same dictionary: the group chooser writes the wanted and unwanted
        // groups into it, the person list filters by it and the tests read it.
        picker->setBaseDic(filter);
        groupList->setBaseDic(filter);
        picker->awakeFromNib();
        picker->setFilterMenu(false);
        // Returns at once, because the picker is set to be no modal window. It stays open beside
        // the dialogs of the tests.
        picker->openListbox(persons->data());
    }
    // The windows refer to the stores and the group list to the condition editor, so the users go
    // first. Left to the destructors, the members would still be alive during the base class's
    // TearDown.
    void TearDown() override
    {
        picker.reset();
        groupList.reset();
        condition.reset();
        persons.reset();
        groups.reset();
        PickListWindowTest::TearDown();
    }
    // A row is no store position: disp() turns the row into the position, and the store turns that
    // into the Link. The tests compare Links, which stay the same when rows are sorted or hidden.
    std::vector<Link> shown() const
    {
        std::vector<Link> out;
        for (int r = 0; r < picker->numberOfRows(); ++r) out.push_back(persons->linkAt(picker->disp().indexAt(r)));
        return out;
    }
    int rowOfPerson(Link l) const
    {
        for (int r = 0; r < picker->numberOfRows(); ++r)
            if (persons->linkAt(picker->disp().indexAt(r)) == l) return r;
        return -1;
    }
    int rowOfGroup(Link l) const
    {
        for (int r = 0; r < groupList->numberOfRows(); ++r)
            if (groups->linkAt(groupList->disp().indexAt(r)) == l) return r;
        return -1;
    }
    Qt::CheckState checkOf(Link l) const
    {
        return Qt::CheckState(groupList->model()->index(rowOfGroup(l), 0).data(Qt::CheckStateRole).toInt());
    }
    void check(Link l, Qt::CheckState s) { EXPECT_TRUE(setCell(*groupList, rowOfGroup(l), "Activ", int(s), Qt::CheckStateRole)); }
    IndexSet groupsOf(Link l) const { return persons->dict(persons->indexOfLink(l)).value(KEY("GroupIdxSet")).toIndexSet(); }

    Dict filter;
    std::unique_ptr<DictStore> groups, persons;
    std::unique_ptr<GroupList> groupList;
    std::unique_ptr<TestCondition> condition;
    std::unique_ptr<PersonPicker> picker;
};
} // namespace

// Filter 100 opens the group chooser. Checked groups go into the wanted set, unchecked ones into
// the unwanted set, and a partly checked one, like group 3 here, into neither. Wanted 1 and
// unwanted 2 leaves person 1, as person 2 is in both.
TEST_F(GroupWindowTest, TheChosenGroupsFilterAsksTheGroupChooser)
{
    inList<GroupList>(QStringLiteral("ClListbox"), [this](GroupList& l) {
        EXPECT_EQ(l.windowTitle(), QStringLiteral("Gruppen-Auswahl"));
        EXPECT_TRUE(childNamed<QComboBox>(l, "filterModePopup")->isVisible());
        EXPECT_EQ(checkOf(1), Qt::PartiallyChecked);  // nothing chosen yet: every group "egal"
        check(1, Qt::Checked);
        check(2, Qt::Unchecked);
        l.ok();
    }, "groupchooser.png");
    picker->changeFilter(100);
    EXPECT_EQ(shown(), std::vector<Link>{1});
    EXPECT_EQ(filter.value(KEY("GroupPosIdxSet")).toIndexSet(), IndexSet{1});
    EXPECT_EQ(filter.value(KEY("GroupNegIdxSet")).toIndexSet(), IndexSet{2});
    // Cancelling the chooser keeps the filter in force and its list.
    inList<GroupList>(QStringLiteral("ClListbox"), [this](GroupList& l) {
        EXPECT_EQ(checkOf(1), Qt::Checked);
        check(2, Qt::Checked);
        l.cancel();
    });
    picker->changeFilter(100);
    EXPECT_EQ(shown(), std::vector<Link>{1});
    EXPECT_EQ(filter.value(KEY("GroupNegIdxSet")).toIndexSet(), IndexSet{2});
    // One group of the pop-up: its members.
    picker->changeFilter(102);
    EXPECT_EQ(shown(), (std::vector<Link>{2, 3}));
}

// With several records marked, a group that only some of them have is shown partly checked, and
// leaving it so keeps each record as it was. Group 1 is checked for all: person 3 goes from {2} to
// {1, 2}, while the untouched group 2 is not given to person 1. The member count of group 1 rises
// from 2 to 3.
TEST_F(GroupWindowTest, AssigningGroupsToTheMarkedRecords)
{
    for (Link l : {1, 2, 3}) picker->markRow(rowOfPerson(l), true);
    ASSERT_EQ(picker->state().markedIndices().size(), 3u);
    inList<GroupList>(QStringLiteral("ClListbox"), [this](GroupList& l) {
        EXPECT_EQ(l.windowTitle(), QStringLiteral("Gruppen zuordnen"));
        EXPECT_FALSE(childNamed<QComboBox>(l, "filterModePopup")->isVisible());
        EXPECT_TRUE(l.mixedState());
        EXPECT_EQ(checkOf(1), Qt::PartiallyChecked);
        EXPECT_EQ(checkOf(3), Qt::Unchecked);
        const QModelIndex a = l.model()->index(rowOfGroup(1), 0);
        EXPECT_TRUE(l.model()->flags(a) & Qt::ItemIsUserTristate);
        check(1, Qt::Checked);
        l.ok();
    }, "groupassign.png");
    groupList->setGroupWithBox(picker.get(), QStringLiteral("Gruppen zuordnen"));
    EXPECT_EQ(groupsOf(3), (IndexSet{1, 2}));
    EXPECT_EQ(groupsOf(1), IndexSet{1});
    EXPECT_EQ(dicLong(groups->dict(0), KEY("Member")), 3);
    // One marked record: two states only.
    picker->unmarkAllRows();
    picker->markRow(rowOfPerson(4), false);
    inList<GroupList>(QStringLiteral("ClListbox"), [this](GroupList& l) {
        EXPECT_FALSE(l.mixedState());
        EXPECT_FALSE(l.model()->flags(l.model()->index(rowOfGroup(1), 0)) & Qt::ItemIsUserTristate);
        check(3, Qt::Checked);
        l.ok();
    });
    groupList->setGroupWithBox(picker.get(), QStringLiteral("Gruppen zuordnen"));
    EXPECT_EQ(groupsOf(4), IndexSet{3});
}

// The first OK is refused with a message and leaves the dialog open, the second makes the group.
// Both happen in one script, since newCondition returns only when the dialog has closed.
TEST_F(GroupWindowTest, ANewConditionGroupTakesOnlyANumberAndACancelledOneLeavesNothing)
{
    const int before = groups->count();
    prompts.inDialog(QStringLiteral("ClEditCondition"), [this](QObject* w) {
        auto* d = qobject_cast<ClEditCondition*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->valueField->isVisible());
        d->operatorPopup->setCurrentIndex(3);
        d->valueField->setText(QStringLiteral("viel"));
        prompts.expectMessage();
        childNamed<QPushButton>(*d, "okButton")->click();
        EXPECT_TRUE(d->isVisible()) << "a value that is no number is refused";
        EXPECT_TRUE(saveShot(d->grab().toImage(), dataFolder(), QStringLiteral("condition.png")));
        // German notation: the point groups the thousands and the comma starts the decimals, so
        // this is 1000.5. The group's name shows it in the same form.
        d->valueField->setText(QStringLiteral("1.000,50"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    groupList->newCondition();
    ASSERT_EQ(groups->count(), before + 1);
    const Dict made = groups->dict(before);
    EXPECT_TRUE(dicBool(made, KEY("GroupCondition")));
    EXPECT_EQ(dicString(made, KEY("Name")), QStringLiteral("Bedingung: Umsatz ist größer oder gleich 1.000,50"));
    prompts.inDialog(QStringLiteral("ClEditCondition"), [](QObject* w) { childNamed<QPushButton>(*qobject_cast<ClEditCondition*>(w), "cancelButton")->click(); });
    groupList->newCondition();
    EXPECT_EQ(groups->count(), before + 1);
    // Condition groups are not typed in.
    groupList->calcDisp(0);
    EXPECT_FALSE(setCell(*groupList, groupList->numberOfRows() - 1, "Name", QStringLiteral("x")));
}

// A combination keeps the check states and the mode of the moment it was made. Clicking its row
// has to bring both back into the window.
TEST_F(GroupWindowTest, AClickedCombinationShowsItsChoice)
{
    groupList->show();
    groupList->calcDisp(0);
    groupList->useMixedState(true);
    groupList->setAllMixed();
    check(1, Qt::Checked);
    check(2, Qt::Unchecked);
    childNamed<QComboBox>(*groupList, "filterModePopup")->setCurrentIndex(1);
    groupList->newCombination();
    const Dict combination = groups->dict(groups->count() - 1);
    EXPECT_TRUE(dicBool(combination, KEY("Combination")));
    EXPECT_EQ(dicString(combination, KEY("Name")).left(12), QStringLiteral("Kombination:"));
    EXPECT_EQ(dicLong(combination, KEY("CombiMode")), 1);
    // Wipes the states and the mode first; otherwise the checks after the click would pass on what
    // was still set.
    groupList->setAllMixed();
    childNamed<QComboBox>(*groupList, "filterModePopup")->setCurrentIndex(0);
    groupList->markRow(groupList->numberOfRows() - 1, false);
    groupList->singleClick();
    EXPECT_EQ(checkOf(1), Qt::Checked);
    EXPECT_EQ(checkOf(2), Qt::Unchecked);
    EXPECT_EQ(checkOf(3), Qt::PartiallyChecked);
    EXPECT_EQ(childNamed<QComboBox>(*groupList, "filterModePopup")->currentData().toInt(), 1);
    // Picked in the pop-up it filters as its choice: any of A (B excluded does not count in mode 1).
    picker->setGroupArray(groups->data());
    picker->setFilterMenu(false);
    // The combination is the fourth group, so its filter is 101 + 4 - 1 = 104. In mode 1 one
    // wanted group is enough, and persons 1 and 2 both have group 1.
    picker->changeFilter(101 + groups->count() - 1);
    EXPECT_EQ(shown(), (std::vector<Link>{1, 2}));
}
