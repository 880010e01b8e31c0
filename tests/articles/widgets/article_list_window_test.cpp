/*
 * Drives the article list window as a user would, with keys, header clicks, check boxes and menus,
 * and compares the visible rows with the article store. Most tests start from the same four
 * articles, which must be added before showList. Edit dialogs and open documents are replaced by
 * the recorders dialogs and docs, and questions are answered through prompts. Rows passed to
 * select are display rows, while store().dict takes store rows; the two agree only as long as no
 * row before them is hidden.
 */
#include "articles/functions/PriceRows.h"
#include "support/Children.h"
#include "articles/list/ArticleFilters.h"
#include "articles/widgets/ArticleListWindowFixture.h"
#include "support/Shots.h"
#include "support/StylePainting.h"

#ifdef TAVOLIN_BENCH_COMPANY
#include "LargeCompany.h"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class ArticleListWindow : public ArticleListWindowFixture {
protected:
    // Prices are in cents and quantities in hundredths, so 1290 shows as 12,90 and a stock of 200
    // means 2,00. Only "Dübel 8 mm" lies below its target: "Winkel verzinkt" has 0 of 0 and
    // "Akku-Bohrer" 3,00 of 2,00.
    void addArticles()
    {
        const struct {
            const char* name;
            const char* nr;
            int64_t price, stock, target;
        } rows[] = {{"Holzschraube 4x40", "1001", 1290, 5000, 0},
                    {"Dübel 8 mm", "1002", 495, 200, 1000},
                    {"Winkel verzinkt", "1003", 2450, 0, 0},
                    {"Akku-Bohrer", "1004", 12900, 300, 200}};
        for (const auto& r : rows) {
            Dict a = article(QString::fromUtf8(r.name), QString::fromLatin1(r.nr));
            setRows(a, {vkRow(r.price)});
            dicSetLong(a, KEY("Bestand"), r.stock);
            dicSetLong(a, KEY("SollMan"), r.target);
            // The fields were written straight into the record, so the store is told of the change
            // afterwards.
            arts->store().setChanged(a);
        }
    }
};

TEST_F(ArticleListWindow, FiltersSearchSortAndInfoLine)
{
    addArticles();
    showList();
    EXPECT_EQ(names(), QStringList({"Holzschraube 4x40", "Dübel 8 mm", "Winkel verzinkt", "Akku-Bohrer"}));
    EXPECT_EQ(column(QStringLiteral("Preis")), QStringList({"12,90", "4,95", "24,50", "129,00"}));
    EXPECT_TRUE(childNamed<QLabel>(*window, "markInfo")->text().contains(QStringLiteral("Angezeigt: 4    Alle: 4")));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" / Artikel")));

    // The filter pop-up: below the target (2,00 of 10,00).
    const int item = childNamed<QComboBox>(*window, "filterPopup")->findData(QVariant::fromValue(qlonglong(ArticleFilter::BelowTarget)));
    ASSERT_GE(item, 0);
    childNamed<QComboBox>(*window, "filterPopup")->setCurrentIndex(item);
    emit childNamed<QComboBox>(*window, "filterPopup")->activated(item);
    EXPECT_EQ(names(), QStringList{"Dübel 8 mm"});
    // A stock below the target is drawn in blue.
    EXPECT_EQ(window->model()->index(0, columnOf(QStringLiteral("Bestand"))).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::blue));
    window->filter_all();

    // Typing searches; Escape shows all again.
    search(QStringLiteral("verz"));
    EXPECT_EQ(names(), QStringList{"Winkel verzinkt"});
    // No name contains "100", but the numbers 1001 to 1004 all do, so four rows show that the
    // search covers the numbers too.
    search(QStringLiteral("100"));  // the numbers
    EXPECT_EQ(names().size(), 4);
    QTest::keyClick(window->view(), Qt::Key_Escape);
    EXPECT_EQ(childNamed<QLineEdit>(*window, "searchField")->text(), QString());

    // A header click sorts; the order and the sort are kept in the file's settings.
    window->tableView()->horizontalHeader()->setSortIndicator(columnOf(QStringLiteral("Preis")), Qt::DescendingOrder);
    // Lets pending events run before the rows are read.
    QApplication::processEvents();
    EXPECT_EQ(names(), QStringList({"Akku-Bohrer", "Winkel verzinkt", "Holzschraube 4x40", "Dübel 8 mm"}));
    EXPECT_EQ(arts->sortKey(), QStringLiteral("Preis"));
    EXPECT_FALSE(arts->sortAscending());

    // The info line sums the marked ones.
    setLong(Value(arts->store().dict(0)), KEY("Umsatz"), 100000);
    setLong(Value(arts->store().dict(1)), KEY("Umsatz"), 2550);
    select({0, 1});
    EXPECT_TRUE(childNamed<QLabel>(*window, "markInfo")->text().startsWith(QStringLiteral("Umsatz: "))) << childNamed<QLabel>(*window, "markInfo")->text().toStdString();
    EXPECT_TRUE(childNamed<QLabel>(*window, "markInfo")->text().contains(QStringLiteral("1.025,50"))) << childNamed<QLabel>(*window, "markInfo")->text().toStdString();
    EXPECT_TRUE(childNamed<QLabel>(*window, "markInfo")->text().contains(QStringLiteral("Markiert: 2")));

    // Dragging rows needs the order by position.
    prompts.expectMessage();
    // The list is still sorted by price, so a drop at row 2 would have no lasting meaning; it is
    // refused with a message.
    EXPECT_FALSE(window->acceptDrop({linkOf(arts->store().dict(0))}, 2));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Zum Umordnen muß nach Position sortiert sein"));
}

TEST_F(ArticleListWindow, InactiveAndSearchOnlyNameBoxes)
{
    addArticles();
    Dict old = article("Alter Hobel", "999");
    dicSetBool(old, KEY("Inaktiv"), true);
    // The word is only in the remark, not in the name, which is what tells the two search modes
    // apart below.
    dicSetString(old, KEY("Remark"), QStringLiteral("Ausverkauf"));
    arts->store().setChanged(old);
    showList();
    EXPECT_EQ(names().size(), 4);
    childNamed<QCheckBox>(*window, "showInaktiveBut")->setChecked(true);
    EXPECT_EQ(names().size(), 5);
    // The box is kept as a preference, not just as a state of this window.
    EXPECT_TRUE(prefBool(KEY("ShowInaktiveArtikel"), false));
    // Typed in small letters although the remark has a capital: the search ignores case.
    search(QStringLiteral("ausverkauf"));
    EXPECT_EQ(names(), QStringList{"Alter Hobel"});
    // Switching the box filters again with the text still in the search field; nothing is typed
    // anew.
    childNamed<QCheckBox>(*window, "searchOnlyBezeichBut")->setChecked(true);
    EXPECT_EQ(names(), QStringList());
    childNamed<QCheckBox>(*window, "searchOnlyBezeichBut")->setChecked(false);
    EXPECT_EQ(names(), QStringList{"Alter Hobel"});
}

TEST_F(ArticleListWindow, NewEditDeleteAndTakeThroughThePrompter)
{
    addArticles();
    showList();
    // Ctrl+N: a new article, opened in its dialog and marked in the list.
    QTest::keyClick(window->view(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(dialogs.opened[0].newEntry);
    EXPECT_EQ(window->model()->rowCount(), 5);
    // The new article comes last, at row 4 after the four existing ones.
    EXPECT_EQ(window->selectedRows(), std::vector<int>{4});

    // Return edits the marked one.
    select({1});
    QTest::keyClick(window->view(), Qt::Key_Return);
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dicString(dialogs.opened[1].article, KEY("ArtklBezeich")), QStringLiteral("Dübel 8 mm"));
    EXPECT_EQ(dialogs.opened[1].disp, 1);

    // Take: no document open says so; with one the marked articles go into it.
    prompts.expectMessage();
    // No document is in front yet, so there is nothing to take the article into.
    window->takeEntry();
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("\nEs ist kein Formular offen"));
    docs.front = 0;
    // Enter on the number pad takes the article, while Return above edits it; Qt has separate key
    // codes for the two.
    QTest::keyClick(window->view(), Qt::Key_Enter);
    EXPECT_EQ(docs.taken, std::vector<int64_t>{linkOf(arts->store().dict(1))});

    // Delete asks, then the article is gone from the list but kept as deleted.
    select({1, 2});
    // The first answer is no, so all five rows stay. They also stay marked, and the Delete key
    // then asks about the same two.
    prompts.answer(QStringLiteral("Nein"));
    window->deleteEntry();
    EXPECT_EQ(window->model()->rowCount(), 5);
    prompts.answer(QStringLiteral("Ja"));
    QTest::keyClick(window->view(), Qt::Key_Delete);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("2 Einträge wirklich löschen?"));
    // The empty name is the article made with Ctrl+N, which was never filled in.
    EXPECT_EQ(names(), QStringList({"Holzschraube 4x40", "Akku-Bohrer", QString()}));
    // A deleted article keeps its record in the store, so the count stays 5 and the Deleted filter
    // can still show it.
    EXPECT_EQ(arts->store().count(), 5);
    window->setFilter(ArticleFilter::Deleted);
    EXPECT_EQ(names(), QStringList({"Dübel 8 mm", "Winkel verzinkt"}));
}

TEST_F(ArticleListWindow, TargetStockWindowFromTheMenu)
{
    addArticles();
    Dict dübel = arts->store().dict(1);
    // 9,00 invoiced for "Dübel 8 mm", against an entered target of 10,00. The two differ, so the
    // column shows which one is in use.
    docs.invoiced = {{linkOf(dübel), 900}};
    showList();
    QAction* fourth = childNamed<QMenu>(*window, "calcSollMenu")->actions().at(4);  // the last 90 days
    fourth->trigger();
    // The preference holds the index of the menu item.
    EXPECT_EQ(prefLong(KEY("SollIntervall"), 0), 4);
    EXPECT_TRUE(fourth->isChecked());
    EXPECT_EQ(column(QStringLiteral("Soll")).at(1), QStringLiteral("9"));
    // The first item goes back to the target entered by hand: 1000 in SollMan shows as 10.
    childNamed<QMenu>(*window, "calcSollMenu")->actions().at(0)->trigger();
    EXPECT_EQ(column(QStringLiteral("Soll")).at(1), QStringLiteral("10"));
}

#ifdef TAVOLIN_BENCH_COMPANY
TEST_F(ArticleListWindow, GeneratedArticlesOnScreen)
{
    bench::addLargeCompanyPersons(*pers, 400);
    bench::addLargeCompanyArticles(*arts, *pers, 1200);
    showList();
    // The expected number of rows is counted from the store, because the list leaves out both
    // deleted and inactive articles.
    int active = 0;
    for (int i = 0; i < arts->store().count(); ++i)
        active += !arts->store().isDeleted(i) && !dicBool(arts->store().dict(i), KEY("Inaktiv"));
    EXPECT_EQ(window->model()->rowCount(), active);
    search(QStringLiteral("schraube"));
    const int screws = window->model()->rowCount();
    EXPECT_GT(screws, 0);
    EXPECT_LT(screws, active);
    // The search ignores case but this check does not: it also requires the capital S, so a hit
    // through another field or within a longer word would fail here.
    for (const QString& name : names()) EXPECT_TRUE(name.contains(QStringLiteral("Schraube"))) << name.toStdString();
    search(QString());
    window->tableView()->horizontalHeader()->setSortIndicator(columnOf(QStringLiteral("Name")), Qt::AscendingOrder);
    QApplication::processEvents();
    const QStringList sorted = names();
    // Equal names may follow each other, so the comparison allows 0.
    for (int i = 1; i < sorted.size(); ++i) EXPECT_LE(sorted[i - 1].compare(sorted[i], Qt::CaseInsensitive), 0);
    // Some rows are marked so that the comparison of the painting covers marked cells as well as
    // plain ones.
    select({0, 2, 3});
    // The cells look as the style's own cell painter draws them.
    const auto [own, styles] = ownAndStylePainted(window->tableView());
    EXPECT_EQ(differingPixels(own, styles), 0);
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QTemporaryDir dir;
    EXPECT_TRUE(saveShot(shot, dir.path(), QStringLiteral("article-list.png")));
}
#endif
