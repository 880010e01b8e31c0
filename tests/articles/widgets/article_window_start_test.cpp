// The program's start on a data folder of the large company with the article
// window: opened from the main window's menu, reopened at the next start,
// opened on the due reminders at the one after.
#ifdef TAVOLIN_BENCH_COMPANY
#include "LargeCompany.h"
#include "support/Children.h"
#include "articles/list/ArticleFilters.h"
#include "articles/module/InstallArticles.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ClArtikel.h"
#include "articles/widgets/InstallArticlesWindows.h"
#include "contacts/module/InstallContacts.h"
#include "contacts/widgets/InstallContactsWindows.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/shell/ModuleWindows.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/ClApp.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/WindowStartFixture.h"
#include "support/Shots.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <gtest/gtest.h>

// Runs whole program starts one after the other on the same data folder, so that what a quit
// stores is what the next start finds. The window pointer is fetched again after each start and
// not carried over from the run before.
class ArticleWindowStart : public WindowStartFixture {
protected:
    void SetUp() override
    {
        WindowStartFixture::SetUp();
        installContacts(ClTavo::adr4c()->modules());
        installArticles(ClTavo::adr4c()->modules());
        installContactsWindows();
        installArticlesWindows();
        // The main window's menu, as the program builds it.
        if (!clApp->menuBar) clApp->loadNib(QStringLiteral("Main"), clApp);
    }
    // Null if the registry has no ClArtikel under that name, so the test asserts it before use.
    ClArtikel* window() const { return qobject_cast<ClArtikel*>(windowRegistry().window(QStringLiteral("Artikel"))); }
    // The main window's menu item of a module window.
    QAction* menuItem(const QString& title) const
    {
        if (!clApp || !clApp->menuBar) return nullptr;
        // Searches one level deep: an entry inside a submenu is not found, and a bar entry without
        // a menu is passed over.
        for (QAction* m : clApp->menuBar->actions())
            if (m->menu())
                for (QAction* a : m->menu()->actions())
                    if (a->text() == title) return a;
        return nullptr;
    }
};

TEST_F(ArticleWindowStart, ShownFromTheMenuReopenedAndOpenedOnReminders)
{
    // The result is an error text, empty on success. The last number is the count of articles,
    // which markInfo reports below as 2000.
    ASSERT_EQ(bench::writeLargeCompany(folder(), 600, 100, 2000), "");
    start();
    ASSERT_EQ(ended, 0);
    ClArtikel* list = window();
    ASSERT_TRUE(list) << "built by the company start";
    EXPECT_FALSE(list->isVisible());
    QAction* item = menuItem(QStringLiteral("Artikel"));
    ASSERT_TRUE(item);
    item->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(list->isVisible());
    EXPECT_GT(list->model()->rowCount(), 1800) << "the articles of the file, inactive ones hidden";
    EXPECT_TRUE(childNamed<QLabel>(*list, "markInfo")->text().contains(QStringLiteral("Alle: 2000")));
    QTemporaryDir shots;
    EXPECT_TRUE(saveShot(list->grab().toImage(), shots.path(), QStringLiteral("article-window-start.png")));
    const QString first = list->model()->index(0, 2).data().toString();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    // The default is the opposite of the expected value, here and after the second quit, so a
    // preference that was never stored fails the check.
    EXPECT_TRUE(prefBool(KEY("ArtikelOpen"), false));

    start();
    list = window();
    ASSERT_TRUE(list && list->isVisible()) << "open at the last quit: open again";
    EXPECT_EQ(list->model()->index(0, 2).data().toString(), first);
    Dict due = articles().store().dict(10);
    // Yesterday by the program's own clock, so the reminder is due at the next start whatever the
    // day of the run.
    due.set(KEY("RemindTime"), Value(dateOfDateTime(programClock().now().addDays(-1))));
    articles().store().setChanged(due);
    // Closed before the quit, so ArtikelOpen is stored as false and cannot be what opens the
    // window at the third start.
    list->close();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    EXPECT_FALSE(prefBool(KEY("ArtikelOpen"), true));

    start();
    list = window();
    ASSERT_TRUE(list && list->isVisible()) << "a due reminder opens the list";
    EXPECT_EQ(list->aktFilter(), ArticleFilter::DueReminders);
    ASSERT_EQ(list->model()->rowCount(), 1);
    // Compared by Link, because the record has been read anew since the restart.
    EXPECT_EQ(list->state().recordAt(0).value(KEY("Link")), due.value(KEY("Link")));
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}
#endif
