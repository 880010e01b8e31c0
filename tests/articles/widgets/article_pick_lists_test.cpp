/*
 * Opens the small list boxes around an article (bundle members, prices, groups and info texts) and
 * checks both what they show and what they write back. inList queues the work to be done in a box,
 * and the open call that follows runs it and returns once the box has ended. Edits count only when
 * the box ends with OK; after Cancel the caller's data must be as before. Several tests re-sort a
 * list while a box is open, to show that pop-up items stand for links and not for positions.
 */
#include "articles/ArticlesFixture.h"
#include "support/Children.h"

#include "articles/functions/PriceRows.h"
#include "articles/picklists/ArrayOf.h"
#include "articles/widgets/ClArtikelGroupBox.h"
#include "articles/widgets/ClArtklTextListbox.h"
#include "articles/widgets/ClBundleListbox.h"
#include "articles/widgets/ClEditArtklCondition.h"
#include "articles/widgets/ClPreisListbox.h"
#include "framework/list/ListSort.h"
#include "framework/widgets/RecordTableModel.h"
#include "core/widgets/ToolbarItems.h"
#include "support/Shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {
class ArticlePickListsTest : public ArticlesFixture {
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        // Without this, deleteEntry would first ask, and the tests would have to answer a question
        // they are not about.
        prefSetBool(KEY("AskDelete"), false);
    }
    // Queues act for the next dialog of class W; the dialog is found by its Qt class name, so W
    // needs its own Q_OBJECT. The box is closed with OK afterwards, unless act has already ended
    // it, for instance with cancel. The lambda copies act because it runs after inList has
    // returned; whatever act captures by reference must live until the open call is over.
    template <class W>
    void inList(std::function<void(W&)> act, const char* shot = nullptr)
    {
        prompts.inDialog(QString::fromLatin1(W::staticMetaObject.className()), [this, act, shot](QObject* w) {
            W* list = dynamic_cast<W*>(w);
            ASSERT_NE(list, nullptr);
            act(*list);
            if (shot) {
                EXPECT_TRUE(saveShot(list->grab().toImage(), dataFolder(), QString::fromLatin1(shot)));
            }
            if (!list->modalEnded()) list->ok();
        });
    }
    // Gives -1 for an ident the list does not have; cell and setCell pass it on unchecked.
    static int columnOf(const ClBase& list, const char* ident)
    {
        for (size_t i = 0; i < list.columns().size(); ++i)
            if (list.columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    static QString cell(ClBase& list, int row, const char* ident)
    {
        return list.model()->index(row, columnOf(list, ident)).data().toString();
    }
    // Writes through the model with the edit role, the way a cell editor does, so the checks on
    // typed text run as well.
    static bool setCell(ClBase& list, int row, const char* ident, const QVariant& v)
    {
        return list.model()->setData(list.model()->index(row, columnOf(list, ident)), v, Qt::EditRole);
    }
    static void choose(QComboBox* popup, const QString& title)
    {
        const int i = popup->findText(title);
        // This assertion leaves only choose; the calling test runs on after a title was not found.
        ASSERT_GE(i, 0) << title.toStdString();
        popup->setCurrentIndex(i);
        // Setting the index alone does not emit activated, so the user's choice is completed by
        // hand.
        emit popup->activated(i);
    }
};
} // namespace

TEST_F(ArticlePickListsTest, BundleMembersAreAddedByLinkAndNoBundleTakesItself)
{
    Dict korb = article(QStringLiteral("Geschenkkorb"), QStringLiteral("100"));
    Dict wein = article(QStringLiteral("Weinpaket"), QStringLiteral("200"));
    Dict kaese = article(QStringLiteral("Käse"), QStringLiteral("300"));
    setRows(kaese, {vkRow(500)});
    wein.set(KEY("ArtklBundleArray"), Value(Array{member(korb, 100)}));  // the basket is in the wine box
    Array members;
    korb.set(KEY("ArtklBundleArray"), Value(members));
    ClBundleListbox box(*arts);
    box.awakeFromNib();
    inList<ClBundleListbox>([&](ClBundleListbox& b) {
        EXPECT_LT(childNamed<QComboBox>(b, "addArtikelPopup")->findText(QStringLiteral("100 Geschenkkorb")), 0) << "not offered to itself";
        // isVisibleTo asks whether the box would be visible within its dialog, so the answer does
        // not depend on the dialog being on screen.
        EXPECT_TRUE(childNamed<QCheckBox>(b, "insertMemberSeparateCheck")->isVisibleTo(&b));
        // Re-sorting the articles while the box is open changes nothing of what an item adds.
        arts->sortData(QStringLiteral("ArtklBezeich"), false);
        choose(childNamed<QComboBox>(b, "addArtikelPopup"), QStringLiteral("300 Käse"));
        ASSERT_EQ(b.model()->rowCount(), 1);
        EXPECT_EQ(cell(b, 0, "ArtklNr"), QStringLiteral("300"));
        EXPECT_EQ(cell(b, 0, "ArtklAnzahl"), QStringLiteral("1"));
        prompts.expectMessage();
        // Adding the wine box would close a circle, since it already holds the basket. The message
        // is followed by an unchanged row count.
        choose(childNamed<QComboBox>(b, "addArtikelPopup"), QStringLiteral("200 Weinpaket"));
        EXPECT_EQ(prompts.shown.back().text,
                  QStringLiteral("„Weinpaket“ enthält dieses Bundle schon und kann deshalb nicht sein Mitglied werden."));
        EXPECT_EQ(b.model()->rowCount(), 1);
        // 2 x 5,00 makes 10,00.
        EXPECT_TRUE(setCell(b, 0, "ArtklAnzahl", QStringLiteral("2")));
        EXPECT_TRUE(childNamed<QLabel>(b, "bundlePreisTxt")->text().contains(QStringLiteral("10,00"))) << childNamed<QLabel>(b, "bundlePreisTxt")->text().toStdString();
        EXPECT_TRUE(setCell(b, 0, "Preis", QStringLiteral("4")));  // a net price: 2 x 4,76 gross
        EXPECT_TRUE(childNamed<QLabel>(b, "bundlePreisTxt")->text().contains(QStringLiteral("9,52"))) << childNamed<QLabel>(b, "bundlePreisTxt")->text().toStdString();
        childNamed<QCheckBox>(b, "insertMemberSeparateCheck")->setChecked(true);
    }, "bundle.png");
    EXPECT_TRUE(box.openBundleBox(members, false, &korb, true));
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(dicLong(members.at(0).toDict(), KEY("ArtklLink")), linkOf(kaese));
    // The price is stored as typed, 4,00 net, and not as the 4,76 gross (4,00 x 1,19) used for the
    // sum.
    EXPECT_EQ(dicMoney(members.at(0).toDict(), KEY("ArtklVK")), 400);
    // The option belongs to the bundle as a whole, so it is written to the owner and not to a
    // member.
    EXPECT_TRUE(dicBool(korb, KEY("MemberSeparate")));

    // A document line's members: no owner, no sum, the option hidden and not stored.
    Array line{member(kaese, 100)};
    inList<ClBundleListbox>([&](ClBundleListbox& b) {
        EXPECT_FALSE(childNamed<QCheckBox>(b, "insertMemberSeparateCheck")->isVisibleTo(&b));
        EXPECT_TRUE(childNamed<QLabel>(b, "bundlePreisTxt")->text().isEmpty());
        // Without an owner there is no bundle that could contain itself, so the basket is offered
        // here.
        EXPECT_GE(childNamed<QComboBox>(b, "addArtikelPopup")->findText(QStringLiteral("100 Geschenkkorb")), 0);
        b.cancel();
    });
    // Cancel makes the call return false and leaves the line with its one member.
    EXPECT_FALSE(box.openBundleBox(line, true, nullptr, false));
    EXPECT_EQ(line.size(), 1);
}

TEST_F(ArticlePickListsTest, PriceRowsForCustomersAndGroupsByLink)
{
    Dict anna = add(QStringLiteral("Anna Berg"));
    Dict a = article(QStringLiteral("Toner"));
    dicSetBool(a, KEY("Netto"), true);
    // The price is 10,00, then 9,00 from a quantity of 10 and 8,00 from 50.
    setRows(a, {vkRow(1000), vkRow(900, 1000), vkRow(800, 5000)});
    setArtklEk(a, 0, 0, 300);
    // With fewer than two groups the re-sort further down could not change their order and would
    // prove nothing.
    ASSERT_GE(pers->groups().count(), 2);
    const Dict firstGroup = pers->groups().dict(0);
    const QString groupName = dicString(firstGroup, KEY("Name"));
    ClPreisListbox box(*pers);
    // The persons named here are the customers the pop-up offers.
    box.setShownPersons({linkOf(anna)});
    box.awakeFromNib();
    inList<ClPreisListbox>([&](ClPreisListbox& b) {
        // The article has three price rows, but the box fills them up to five: "VK 1" to "VK 5"
        // are fixed and apply to everybody.
        ASSERT_EQ(b.model()->rowCount(), 5);
        EXPECT_EQ(cell(b, 4, "Name"), QStringLiteral("VK 5"));
        EXPECT_EQ(cell(b, 0, "ArtklVkKundenID"), QStringLiteral("Allgemein"));
        b.markRow(1, false);
        prompts.expectMessage();
        choose(childNamed<QComboBox>(b, "kundePopup"), QStringLiteral("Anna Berg"));
        EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Den ersten 5 VK-Preisen können Sie keine Kunden oder Gruppen zuordnen"));

        b.newEntry();
        ASSERT_EQ(b.model()->rowCount(), 6);
        // Row 5 is the sixth row and the first one that may be given to a customer or a group.
        b.markRow(5, false);
        // The groups are re-sorted while the box is open: the item still names its group.
        sortByColumn(pers->groups(), SortSetting{QStringLiteral("Name"), false});
        choose(childNamed<QComboBox>(b, "kundePopup"), groupName);
        EXPECT_EQ(cell(b, 5, "ArtklVkKundenID"), groupName);
        EXPECT_TRUE(setCell(b, 5, "Netto", QStringLiteral("7,50")));

        // A margin of 25 % on the sale price over 3,00.
        b.markRow(0, false);
        b.calcGewinnspanne();
        // The margin is a share of the sale price: 3,00 / (1 - 0,25) = 4,00, and the 1,00 gained
        // is 25 % of 4,00. A surcharge of 25 % on the purchase price would give 3,75 instead.
        childNamed<QLineEdit>(b, "spanneProzField")->setText(QStringLiteral("25"));
        // With true the percent field is the input, and the amount in the euro field follows from
        // it.
        b.changeGewinnspanne(true);
        EXPECT_EQ(cell(b, 0, "Netto"), QStringLiteral("4,00"));
        EXPECT_EQ(childNamed<QLineEdit>(b, "spanneEuroField")->text(), QStringLiteral("1,00"));
    }, "preise.png");
    EXPECT_TRUE(box.openPreisBox(a));
    const Array rows = arrayOf(a, KEY("VkArray"));
    // The rows the box filled up are stored too, so there are six: five fixed and one added.
    ASSERT_EQ(rows.size(), 6);
    // Customers and groups share this one field. Adding PRICE_GROUP_OFF to a group's link keeps it
    // apart from a customer with the same link.
    EXPECT_EQ(dicLong(rows.at(5).toDict(), KEY("ArtklVkKundenID")), PRICE_GROUP_OFF + linkOf(firstGroup));
    EXPECT_EQ(dicMoney(rows.at(5).toDict(), KEY("ArtklPreis")), 750);
    EXPECT_EQ(dicMoney(rows.at(0).toDict(), KEY("ArtklPreis")), 400);
    // The refused choice of a customer has left no trace in the row.
    EXPECT_FALSE(rows.at(1).toDict().contains(KEY("ArtklVkKundenID")));

    // The general item gives a row back to everybody; Cancel keeps the rows as they were.
    inList<ClPreisListbox>([&](ClPreisListbox& b) {
        b.markRow(5, false);
        choose(childNamed<QComboBox>(b, "kundePopup"), QStringLiteral("Allgemein"));
        EXPECT_EQ(cell(b, 5, "ArtklVkKundenID"), QStringLiteral("Allgemein"));
        b.cancel();
    });
    EXPECT_FALSE(box.openPreisBox(a));
    // The box showed the row as general, but after Cancel the article still names the group: edits
    // in the box do not reach the article before OK.
    EXPECT_EQ(dicLong(arrayOf(a, KEY("VkArray")).at(5).toDict(), KEY("ArtklVkKundenID")), PRICE_GROUP_OFF + linkOf(firstGroup));
}

// A price, quantity, discount or margin typed as no number is refused by name and changes nothing.
TEST_F(ArticlePickListsTest, APriceRowTypedAsNoNumberChangesNothing)
{
    Dict a = article(QStringLiteral("Toner"));
    setRows(a, {vkRow(1000), vkRow(900, 1000)});
    setArtklEk(a, 0, 0, 300);
    ClPreisListbox box(*pers);
    box.awakeFromNib();
    inList<ClPreisListbox>([&](ClPreisListbox& b) {
        // The wrong inputs differ in kind: no digits at all, a number with a letter after it, a
        // number word, and two commas too many for one number.
        const struct {
            const char* column;
            const char* title;
            const char* typed;
        } cases[] = {{"Netto", "Netto", "abc"}, {"Brutto", "Brutto", "11,90x"}, {"Anzahl", "Ab Menge", "zehn"},
                     {"ArtklVkRabatt", "Rabatt %", "5,5,5"}};
        for (const auto& c : cases) {
            // The text is kept before each attempt and compared afterwards, so a value partly read
            // from "11,90x" would be noticed.
            const QString was = cell(b, 1, c.column);
            prompts.expectMessage();
            setCell(b, 1, c.column, QString::fromUtf8(c.typed));
            ASSERT_FALSE(prompts.shown.empty());
            EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„%1“").arg(QString::fromUtf8(c.typed))))
                << prompts.shown.back().text.toStdString();
            // The message uses the title the user sees, which may differ from the ident: the
            // column Anzahl is headed "Ab Menge".
            EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("in der Spalte „%1“").arg(QString::fromUtf8(c.title))))
                << prompts.shown.back().text.toStdString();
            EXPECT_EQ(cell(b, 1, c.column), was) << c.column;
        }
        b.markRow(0, false);
        b.calcGewinnspanne();
        const QString net = cell(b, 0, "Netto");
        childNamed<QLineEdit>(b, "spanneProzField")->setText(QStringLiteral("25x"));
        prompts.expectMessage();
        b.changeGewinnspanne(true);
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„Gewinnspanne %“"))) << prompts.shown.back().text.toStdString();
        EXPECT_EQ(cell(b, 0, "Netto"), net);
        b.cancel();
    });
    EXPECT_FALSE(box.openPreisBox(a));
    // Checked in the article as well as in the box: the second row still holds 9,00 from a
    // quantity of 10.
    EXPECT_EQ(artklVk(a, 1), 900);
    EXPECT_EQ(artklVkAnzahl(a, 1), 1000);
}

TEST_F(ArticlePickListsTest, TheGroupBoxShowAllIsCancelAndTheLastInfoTextStays)
{
    Array g = arts->groups().data();
    g.append(Value(Dict{{KEY("Name"), Value("Papier")}, {KEY("Link"), Value(1)}}));
    // The group was appended to the array directly, so the list has to take up its data again.
    arts->groups().reset();
    // A deep copy, because a plain one could share its entries with the list and would then change
    // along with it.
    const Array before = arts->groups().data().deepCopy();
    ClArtikelGroupBox groups(*arts);
    groups.awakeFromNib();
    inList<ClArtikelGroupBox>([&](ClArtikelGroupBox& b) {
        EXPECT_EQ(b.conditionEditor()->fieldTab.size(), 8);
        b.newEntry();
        // Showing all ends the box like Cancel. inList sees that and does not press OK, and the
        // group just added must be gone again.
        b.filter_all();
    });
    EXPECT_EQ(groups.openArtklGroupBox(false), 1);
    EXPECT_TRUE(arts->groups().data() == before);

    Array texts{Value(Dict{{KEY("Name"), Value("Standard")}, {KEY("Link"), Value(1)}})};
    ClArtklTextListbox box;
    box.awakeFromNib();
    inList<ClArtklTextListbox>([&](ClArtklTextListbox& b) {
        b.markRow(0, false);
        // AskDelete is off, so the message expected here is the refusal to delete the last text
        // and not a question.
        prompts.expectMessage();
        b.deleteEntry();
        EXPECT_EQ(b.model()->rowCount(), 1);
    });
    // The box ends with OK, yet the call returns false, as the one text is still there unchanged.
    EXPECT_FALSE(box.openArtklTextBox(texts, false));
    EXPECT_EQ(texts.size(), 1);

    ClEditArtklCondition condition;
    EXPECT_EQ(condition.typeTab.back(), 2) << "the reminder compares dates";
}

// Pressing the toolbar's condition item makes an article condition group.
TEST_F(ArticlePickListsTest, TheGroupListsToolbarMakesConditionGroups)
{
    ClArtikelGroupBox groups(*arts);
    groups.awakeFromNib();
    groups.show();
    QWidgetAction* item = groups.toolbarItem(QStringLiteral("NewCondition"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(groups.findChild<QToolBar*>()->actions().contains(item));
    EXPECT_EQ(groups.shownToolbarItems().indexOf(QStringLiteral("NewCondition")), 1);
    const int before = arts->groups().count();
    // Queued without inList because the dialog is closed by its own OK button. The value is filled
    // in first, and trigger below returns only when the dialog is done.
    prompts.inDialog(QStringLiteral("ClEditArtklCondition"), [](QObject* w) {
        auto* d = qobject_cast<ClEditArtklCondition*>(w);
        ASSERT_NE(d, nullptr);
        d->valueField->setText(QStringLiteral("5"));
        childNamed<QPushButton>(*d, "okButton")->click();
    });
    item->trigger();
    ASSERT_EQ(arts->groups().count(), before + 1);
    // The new group is appended, so its index is the number of groups there were before.
    EXPECT_TRUE(dicBool(arts->groups().dict(before), KEY("GroupCondition")));
}
