/*
 * Fills combo boxes and menus from arrays of record dictionaries and checks the titles, tags,
 * marks and actions of the resulting items. A fill keeps a given number of fixed items at the
 * front and the end and replaces what lies between them, so it can be repeated on the same popup.
 * Deleted records get no item but still use up a position. Most combo box tests start from
 * sixItemPopup and sampleRecords, so their expected lists depend on the order and the links set up
 * there.
 */
#include "core/widgets/FillPopup.h"
#include "core/widgets/FillPopupSubmenus.h"
#include "core/widgets/PopupItems.h"
#include "core/widgets/PopupSelection.h"
#include "support/Fakes.h"

#include <QAction>
#include <QBrush>
#include <QComboBox>
#include <QMenu>
#include <QStandardItemModel>
#include <gtest/gtest.h>
#include <memory>

namespace {
Dict person(const char* name, int64_t link)
{
    return Dict{{KEY("Name"), Value(name)}, {KEY("Link"), Value::int64(link)}};
}

// Indices 0 to 3 hold a plain, a deleted, a nameless and a coloured record, with the links 11 to
// 14.
Array sampleRecords()
{
    Dict deleted = person("Alt", 12);
    deleted.set(KEY("Deleted"), Value(true));
    Dict coloured = person("Rot", 14);
    coloured.set(KEY("Titel"), Value("Ignoriert"));
    coloured.set(KEY("Color"), Value(Color{1, 0, 0, 1}));
    return Array{Value(person("Müller", 11)), Value(deleted), Value(person("", 13)), Value(coloured)};
}

QStringList titles(const QComboBox& p)
{
    QStringList t;
    for (int i = 0; i < p.count(); ++i) t.append(p.itemText(i));
    return t;
}

std::vector<int64_t> tags(const QComboBox& p)
{
    std::vector<int64_t> t;
    for (int i = 0; i < p.count(); ++i) t.push_back(popupItemTag(&p, i));
    return t;
}

// Six items: two fixed at the front, three old record items, one fixed at the end.
std::unique_ptr<QComboBox> sixItemPopup()
{
    auto p = std::make_unique<QComboBox>();
    p->addItem("Alle", 1000);
    p->addItem("Keine", 1001);
    for (const char* old : {"alt1", "alt2", "alt3"}) p->addItem(old, 1);
    p->addItem("Bearbeiten…", 1002);
    return p;
}

TEST(FillPopup, KeepsFixedItemsAndTagsByRule)
{
    struct Case {
        const char* name;
        bool byPosition;
        int64_t base;
        // Tags of the items between the fixed ones. The records shown have indices 0, 2 and 3. By
        // position they count from the first free place, 2, which gives 2, 4 and 5; a base of 100
        // replaces that start and gives 100, 102 and 103.
        std::vector<int64_t> middleTags;
    };
    // The deleted record at index 1 has no item but still counts for the position tags.
    const Case cases[] = {
        {"by Link", false, 0, {11, 13, 14}},
        {"by position", true, 0, {2, 4, 5}},
        {"by base", true, 100, {100, 102, 103}},
    };
    for (const Case& c : cases) {
        auto p = sixItemPopup();
        const int marked =
            fillPopupFromRecords(p.get(), 2, 1, sampleRecords(), KEY("Name"), {}, c.byPosition, 0, nullptr, 0, c.base);
        // Link 0 is asked for and no sample has it, so nothing is marked and the result is -1.
        EXPECT_EQ(marked, -1) << c.name;
        EXPECT_EQ(titles(*p), QStringList({"Alle", "Keine", "Müller", "Kein Name", "Rot", "Bearbeiten…"})) << c.name;
        std::vector<int64_t> expected{1000, 1001};
        expected.insert(expected.end(), c.middleTags.begin(), c.middleTags.end());
        expected.push_back(1002);
        EXPECT_EQ(tags(*p), expected) << c.name;
    }
}

TEST(FillPopup, ColouredRecordShowsItsNameInItsColour)
{
    auto p = sixItemPopup();
    fillPopupFromRecords(p.get(), 2, 1, sampleRecords(), KEY("Titel"), {}, false, 0, nullptr, 0);
    // Titles by "Titel": the others have none; the coloured one shows its "Name".
    EXPECT_EQ(titles(*p), QStringList({"Alle", "Keine", "Kein Name", "Kein Name", "Rot", "Bearbeiten…"}));
    // Position 4 is the coloured record: two fixed items, then the three records shown at 2, 3 and
    // 4. Items of records without a colour get no foreground at all and so keep the colour of the
    // palette.
    EXPECT_EQ(p->itemData(4, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(p->itemData(2, Qt::ForegroundRole).isValid());
}

TEST(FillPopup, MarksTheLinkAndReturnsItsPosition)
{
    auto p = sixItemPopup();
    // The result is the position in the popup, not the record's index: link 13 is at index 2, but
    // the deleted record before it has no item, so it lands at 2 + 1 = 3.
    EXPECT_EQ(fillPopupFromRecords(p.get(), 2, 1, sampleRecords(), KEY("Name"), {}, false, 13, nullptr, 0), 3);
    EXPECT_EQ(p->itemData(3, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(p->itemData(2, Qt::CheckStateRole).isValid());
    // A deleted record cannot be marked.
    EXPECT_EQ(fillPopupFromRecords(p.get(), 2, 1, sampleRecords(), KEY("Name"), {}, false, 12, nullptr, 0), -1);
    // Refilling replaced the records' items instead of adding to them.
    EXPECT_EQ(p->count(), 6);
}

TEST(FillPopup, LimitUsesOnlyTheFirstRecords)
{
    auto p = sixItemPopup();
    // The limit counts records, not items. The first three include the deleted one, so two items
    // appear; the limit 0 in the other tests takes all records.
    fillPopupFromRecords(p.get(), 2, 1, sampleRecords(), KEY("Name"), {}, false, 0, nullptr, 3);
    EXPECT_EQ(titles(*p), QStringList({"Alle", "Keine", "Müller", "Kein Name", "Bearbeiten…"}));
    auto* model = qobject_cast<QStandardItemModel*>(p->model());
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < p->count(); ++i) EXPECT_TRUE(model->item(i)->isEnabled()) << i;
}

TEST(FillPopup, OddBoundsAndEmptyPopup)
{
    QComboBox empty;
    // An empty popup has no items to keep, so the bounds 5 and 3 have no effect and the record
    // with link 11 ends up at position 0.
    EXPECT_EQ(fillPopupFromRecords(&empty, 5, 3, sampleRecords(), KEY("Name"), {}, false, 11, nullptr, 0), 0);
    EXPECT_EQ(titles(empty), QStringList({"Müller", "Kein Name", "Rot"}));
    EXPECT_EQ(fillPopupFromRecords(nullptr, 0, 0, sampleRecords(), KEY("Name"), {}, false, 11, nullptr, 0), -1);
    // A record that is no dictionary still gets an item.
    QComboBox p;
    fillPopupFromRecords(&p, 0, 0, Array{Value(5)}, KEY("Name"), {}, false, 0, nullptr, 0);
    EXPECT_EQ(titles(p), QStringList({"Kein Name"}));
}

TEST(FillPopup, ChosenItemRunsItsActionWhileTheTargetLives)
{
    auto p = sixItemPopup();
    auto target = std::make_unique<QObject>();
    std::vector<int64_t> chosen;
    UiAction action = [&](QObject* sender) { chosen.push_back(popupTag(qobject_cast<QComboBox*>(sender))); };
    fillPopupFromRecords(p.get(), 2, 1, sampleRecords(), KEY("Name"), action, false, 0, target.get(), 0);
    // Emitting activated by hand does not move the current index, and the action reads the tag of
    // the current item. The item must therefore be selected first, or the action would see another
    // tag.
    selectPopupIndex(p.get(), 3);
    emit p->activated(3);
    emit p->activated(0);  // a fixed item has no action of ours
    EXPECT_EQ(chosen, std::vector<int64_t>({13}));
    // Once the target is destroyed, an activation no longer runs the action, so the list stays at
    // one entry.
    target.reset();
    emit p->activated(3);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST(PopupSelection, ByTagAndIndex)
{
    auto p = sixItemPopup();
    fillPopupFromRecords(p.get(), 2, 1, sampleRecords(), KEY("Name"), {}, false, 0, nullptr, 0);
    selectPopupTag(p.get(), 14);
    EXPECT_EQ(popupIndex(p.get()), 4);
    EXPECT_EQ(popupTag(p.get()), 14);
    EXPECT_EQ(p->currentText(), "Rot");
    selectPopupIndex(p.get(), 1);
    EXPECT_EQ(popupTag(p.get()), 1001);
    EXPECT_EQ(p->currentText(), "Keine");
    // An unknown tag clears the selection instead of keeping the old one. The tag then reads as
    // -1, which an item with a tag of -1 of its own would give as well.
    selectPopupTag(p.get(), 999);
    EXPECT_EQ(popupIndex(p.get()), -1);
    EXPECT_EQ(popupTag(p.get()), -1);
    selectPopupIndex(p.get(), 17);
    EXPECT_EQ(popupIndex(p.get()), -1);
    EXPECT_EQ(popupTag(nullptr), -1);
    EXPECT_EQ(popupIndex(nullptr), -1);
}

// Puts entries that open a submenu in brackets, so one list of strings shows both titles and
// structure.
QStringList actionTitles(const QMenu* m)
{
    QStringList t;
    for (QAction* a : m->actions()) t.append(a->menu() ? "[" + a->text() + "]" : a->text());
    return t;
}

TEST(FillPopupSubmenus, DashTitlesOpenSubmenus)
{
    QMenu menu;
    menu.addAction("Neu");
    menu.addAction("Alt");
    menu.addAction("Ende");
    Dict clara = person("Clara", 4);
    clara.set(KEY("Deleted"), Value(true));
    const QString longName = QString(70, QLatin1Char('x'));
    // A title that starts with dashes opens a submenu, and the records after it go there until the
    // next such title. Anna comes before the first group and stays at the top level, and Clara is
    // deleted and appears nowhere.
    Array records{Value(person("Anna", 1)),        Value(person("-----Gruppe A", 2)),
                  Value(person("Berta", 3)),       Value(clara),
                  Value(person("-----Gruppe B", 5)), Value(Dict{{KEY("Name"), Value(longName)}, {KEY("Link"), Value::int64(6)}}),
                  Value(person("-----Leer", 7))};
    std::vector<int64_t> chosen;
    EXPECT_EQ(fillPopupWithSubmenus(&menu, 1, 1, records, KEY("Name"), [&](QObject* s) {
        chosen.push_back(qobject_cast<QAction*>(s)->data().toLongLong());
    }, true, 3, nullptr, 6), 0);

    EXPECT_EQ(actionTitles(&menu),
              QStringList({"Neu", "Anna", "[-----Gruppe A]", "[-----Gruppe B]", "[-----Leer]", "Ende"}));
    const QList<QAction*> top = menu.actions();
    QMenu* a = top[2]->menu();
    QMenu* b = top[3]->menu();
    // The group's own record is repeated as the first entry of its submenu, so the members start
    // at index 1 and a group without members still has one entry.
    EXPECT_EQ(actionTitles(a), QStringList({"-----Gruppe A", "Berta"}));
    // The name of 70 characters is cut to 60 in the menu.
    EXPECT_EQ(actionTitles(b), QStringList({"-----Gruppe B", QString(60, QLatin1Char('x'))}));
    EXPECT_EQ(actionTitles(top[4]->menu()), QStringList({"-----Leer"}));
    // Position tags count from the first index, deleted records included.
    EXPECT_EQ(top[1]->data().toLongLong(), 1);
    // Berta is at index 2 and the first free place is 1, which gives 3. The long name at index 5
    // gets 6, as Clara and the group titles are counted too.
    EXPECT_EQ(a->actions()[1]->data().toLongLong(), 3);
    EXPECT_EQ(b->actions()[1]->data().toLongLong(), 6);
    EXPECT_TRUE(a->actions()[1]->isChecked());
    EXPECT_FALSE(top[1]->isChecked());
    // The limit disables the records from that index on.
    EXPECT_TRUE(b->actions()[1]->isEnabled());
    // This record is at index 6, which equals the limit, so it is shown but disabled. In
    // fillPopupFromRecords the limit leaves records out instead.
    EXPECT_FALSE(top[4]->menu()->actions()[0]->isEnabled());

    // The last use of the pointers into the menu: the refill below replaces the entries and
    // submenus they point to.
    a->actions()[1]->trigger();
    EXPECT_EQ(chosen, std::vector<int64_t>({3}));

    // Refilling replaces the records' items and submenus.
    fillPopupWithSubmenus(&menu, 1, 1, Array{Value(person("Zora", 9))}, KEY("Name"), {}, false, 0, nullptr, 0);
    EXPECT_EQ(actionTitles(&menu), QStringList({"Neu", "Zora", "Ende"}));
    EXPECT_EQ(menu.actions()[1]->data().toLongLong(), 9);
}
} // namespace
