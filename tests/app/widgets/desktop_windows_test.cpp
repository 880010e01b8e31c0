// The windows of the program on this desktop: each carries the application
// menu and its keys, fits a small screen and can be resized.
#include "app/widgets/ProgramFixture.h"

#include "app/widgets/ClMandant.h"
#include "app/widgets/ClMandantBox.h"
#include "app/widgets/InstallCompanyWindows.h"
#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/ClArtikel.h"
#include "articles/widgets/ClArtikelEinheit.h"
#include "articles/widgets/ClArtikelGroupBox.h"
#include "articles/widgets/ClArtklTextListbox.h"
#include "articles/widgets/ClBundleListbox.h"
#include "articles/widgets/ClPreisListbox.h"
#include "articles/widgets/ClWebsites.h"
#include "contacts/widgets/ClAnredeBox.h"
#include "contacts/widgets/ClAnsprechpartnerBox.h"
#include "contacts/widgets/ClEditPerson.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/widgets/ClPersonGroupBox.h"
#include "contacts/widgets/ClZahlart.h"
#include "contacts/widgets/PersonPickLists.h"
#include "core/app/AppTick.h"
#include "core/widgets/ClErrorWindow.h"
#include "core/widgets/ClTimebarWindow.h"
#include "core/widgets/MainMenu.h"
#include "core/widgets/ClCrashlog.h"
#include "core/widgets/ClInfoWindow.h"
#include "core/widgets/ClUpdateWindow.h"
#include "core/widgets/InstallUpdateWindows.h"
#include "core/widgets/WindowRegistry.h"
#include "forms/rows/FormRows.h"
#include "forms/widgets/ClGraphic.h"
#include "framework/widgets/ClColumnBox.h"
#include "framework/widgets/ClDialog.h"
#include "framework/widgets/ClEditCondition.h"
#include "framework/widgets/ClEditDatum.h"
#include "framework/widgets/ClEditDatumGrafik.h"
#include "framework/widgets/ClEditName.h"
#include "framework/widgets/ClEditPassword.h"
#include "framework/widgets/ClTrennfeld.h"
#include "framework/widgets/ClZeitraum.h"
#include "framework/widgets/SharedDialogs.h"
#include "support/Shots.h"

#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

namespace {
class DesktopWindows : public ProgramFixture {
protected:
    void TearDown() override
    {
        // The pick lists are windows: they go while the application is still there.
        resetPersonPickLists();
        resetArticlePickLists();
        ProgramFixture::TearDown();
    }
    // Started, and past the first tick's welcome: the welcome's progress window
    // takes the activation for a moment, and a window activated before it would
    // be left inactive (nothing here gives the activation back as a desktop does).
    void startWelcomed()
    {
        start();
        ASSERT_TRUE(QTest::qWaitFor([] { return appTick().welcomeDone; }));
    }
    static QWidget* moduleWindow(const char* name) { return windowRegistry().window(QString::fromLatin1(name)); }
    static ClPerson* personList() { return qobject_cast<ClPerson*>(moduleWindow("Personen")); }
    static ClArtikel* articleList() { return qobject_cast<ClArtikel*>(moduleWindow("Artikel")); }
    static void activate(QWidget* w)
    {
        w->show();
        w->raise();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << w->metaObject()->className();
    }
    // The titles of a bar's menus and, per menu, its items themselves.
    static QList<QPair<QString, QList<QAction*>>> menusOf(QMenuBar* bar)
    {
        QList<QPair<QString, QList<QAction*>>> menus;
        for (QAction* top : bar->actions())
            if (QMenu* m = top->menu()) {
                emit m->aboutToShow();  // as when the user opens it
                menus.append({m->title(), m->actions()});
            }
        return menus;
    }
};
} // namespace

// Every window of the program reaches the application menu and its keys: the
// list windows, a pick list shown as a window, the preview, and an edit
// dialog in front (which has no menu bar, but the keys work in it too).
TEST_F(DesktopWindows, EveryWindowCarriesTheApplicationMenuAndItsKeysRunThere)
{
    startWelcomed();
    ASSERT_EQ(ended, 0);
    const auto mainMenus = menusOf(clApp->menuBar);
    ASSERT_GE(mainMenus.size(), 6);
    QPointer<ClGraphic> preview = openGraphicWindow(FormRows(), QStringLiteral("Vorschau"), false);
    ClZahlart& methods = zahlartBox();
    struct Kind {
        const char* name;
        std::function<QWidget*()> open;
        bool menuBar;
    } kinds[] = {
        {"Personen", [] { windowRegistry().open("Personen"); return moduleWindow("Personen"); }, true},
        {"Artikel", [] { windowRegistry().open("Artikel"); return moduleWindow("Artikel"); }, true},
        {"Zahlarten",
         [&methods] {
             methods.setNoModal(true);  // an ordinary window beside the others
             methods.openZahlartBox();
             return static_cast<QWidget*>(&methods);
         },
         true},
        {"Vorschau", [&preview] { preview->showWindow(true); return static_cast<QWidget*>(preview.data()); }, true},
        {"Personen-Dialog",
         [] {
             windowRegistry().open("Personen");
             personList()->newEntry();
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (qobject_cast<ClEditPerson*>(w) && w->isVisible()) return w;
             return static_cast<QWidget*>(nullptr);
         },
         false},
    };
    QTemporaryDir shots;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        QWidget* w = k.open();
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        if (k.menuBar) {
            auto* window = qobject_cast<QMainWindow*>(w);
            ASSERT_NE(window, nullptr);
            // The same menus holding the same items: enabling and checking stay in one place.
            const auto menus = menusOf(window->menuBar());
            ASSERT_EQ(menus.size(), mainMenus.size());
            for (int i = 0; i < menus.size(); ++i) {
                EXPECT_EQ(menus[i].first, mainMenus[i].first);
                EXPECT_EQ(menus[i].second, mainMenus[i].second) << menus[i].first.toStdString();
            }
        }
        // Ctrl+2 opens the article list (from the article list Ctrl+1 the person list).
        const bool fromArticles = w == moduleWindow("Artikel");
        QWidget* other = moduleWindow(fromArticles ? "Personen" : "Artikel");
        other->hide();
        activate(w);
        QTest::keyClick(w, fromArticles ? Qt::Key_1 : Qt::Key_2, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(other->isVisible()) << "the key ran its command";
        if (QString::fromLatin1(k.name) == QLatin1String("Personen")) {
            EXPECT_TRUE(saveShot(w->grab().toImage(), shots.path(), QStringLiteral("person-list.png")));
        }
        if (auto* dialog = qobject_cast<ClDialog*>(w)) dialog->cancel();
    }
    // The window's own menu follows the application's: the company menu's title after a start.
    auto* persons = personList();
    QMenu* company = nullptr;
    for (QAction* top : persons->menuBar()->actions())
        if (top->menu() && top->menu()->title() == clApp->mandantMenu->title()) company = top->menu();
    ASSERT_NE(company, nullptr);
    clApp->mandantMenu->setTitle(QStringLiteral("Anderer Mandant"));
    EXPECT_EQ(company->title(), QStringLiteral("Anderer Mandant"));
    fillCompanyMenu(clApp);
    EXPECT_EQ(company->title(), clApp->mandantMenu->title());

    methods.closeListbox();
    methods.setNoModal(false);
    delete preview.data();
}

// A modal pick list holds the company's records until it ends: the application
// menu it shows is disabled and its keys do nothing there.
TEST_F(DesktopWindows, WhileAModalListIsInFrontTheMenuAndItsKeysWait)
{
    startWelcomed();
    ASSERT_EQ(ended, 0);
    moduleWindow("Artikel")->hide();
    bool walked = false;
    prompts.inDialog("ClZahlart", [&walked](QObject* w) {
        auto* list = qobject_cast<ClZahlart*>(w);
        ASSERT_NE(list, nullptr);
        activate(list);
        // The windows and the companies: no other list opens, no company starts meanwhile.
        int menus = 0;
        for (QAction* top : list->menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (!menu || (menu->title() != QStringLiteral("Fenster") && menu->title() != clApp->mandantMenu->title()))
                continue;
            ++menus;
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator()) {
                    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
                }
            }
        }
        EXPECT_EQ(menus, 2);
        QTest::keyClick(list, Qt::Key_2, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_FALSE(moduleWindow("Artikel")->isVisible());
        walked = true;
        list->cancel();
    });
    zahlartBox().openZahlartBox();
    EXPECT_TRUE(walked);
    // Once it has ended the items and keys are back.
    activate(clApp->mainWindow);
    QTest::keyClick(clApp->mainWindow, Qt::Key_2, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(moduleWindow("Artikel")->isVisible());
}

// Every window fits a screen of 1366×768 (less the desktop's panel), down to
// its smallest size, and can be made larger and smaller.
TEST_F(DesktopWindows, EveryWindowFitsASmallScreenAndCanBeResized)
{
    start();
    ASSERT_EQ(ended, 0);
    QPointer<ClGraphic> preview = openGraphicWindow(FormRows(), QStringLiteral("Vorschau"), false);
    ClColumnBox columns;
    columns.awakeFromNib();
    ClPersonGroupBox* personGroups = personList()->groupBox();
    ClMandantBox* companies = mandantBox();
    ASSERT_NE(companies, nullptr);
    const SharedDialogs& d = sharedDialogs();
    const QList<QPair<const char*, QWidget*>> windows = {
        {"Hauptfenster", clApp->mainWindow},
        {"Personen", moduleWindow("Personen")},
        {"Artikel", moduleWindow("Artikel")},
        {"Personen-Gruppen", personGroups},
        {"Personen-Bedingung", personGroups->conditionEditor()},
        {"Artikel-Gruppen", &artklGroupBox()},
        {"Artikel-Bedingung", artklGroupBox().conditionEditor()},
        {"Zahlarten", &zahlartBox()},
        {"Anreden", &anredeBox()},
        {"Ansprechpartner", &ansprechpartnerBox()},
        {"Preise", &preisListbox()},
        {"Bundle", &bundleListbox()},
        {"Websites", &websiteBox()},
        {"Einheiten", &einheitListbox()},
        {"Artikel-Texte", &artklTextBox()},
        {"Spalten", &columns},
        {"Passwort", d.editPassword},
        {"Name", d.editName},
        {"Datum", d.editDatum},
        {"Datum grafisch", d.editDatumGrafik},
        {"Trennfeld", d.trennfeld},
        {"Zeitraum", d.zeitraum},
        {"Mandanten", companies},
        {"Mandant", companies->mandantWindow()},
        {"Vorschau", preview},
        {"Meldungen", clApp->ErrorWin},
        {"Update", updateWindowInstance()},
        {"Absturzbericht", crashlogInstance()},
        {"Info", infoWindowInstance()},
    };
    const QSize screen(1366, 740);
    for (const auto& [name, w] : windows) {
        SCOPED_TRACE(name);
        ASSERT_NE(w, nullptr);
        w->show();
        QApplication::processEvents();
        const QSize size = w->frameGeometry().size();
        EXPECT_LE(size.width(), screen.width()) << size.width();
        EXPECT_LE(size.height(), screen.height()) << size.height();
        for (const QSize least : {w->minimumSizeHint(), w->minimumSize()}) {
            EXPECT_LE(least.width(), screen.width()) << least.width();
            EXPECT_LE(least.height(), screen.height()) << least.height();
        }
        // Larger and back smaller.
        const QSize start = w->size();
        w->resize(start + QSize(60, 40));
        QApplication::processEvents();
        EXPECT_EQ(w->size(), start + QSize(60, 40));
        const QSize smallest = w->minimumSizeHint().expandedTo(w->minimumSize());
        w->resize(start);
        EXPECT_EQ(w->size(), start.expandedTo(smallest));
        w->hide();
    }
    delete preview.data();
}
