/*
 * Puts a toolbar, a menu and a filled combo box together in one main window and checks that the
 * whole can be shown and drawn. The popup is filled first, and the position returned for the
 * marked record then selects the item. The pictures are written only when the environment variable
 * names a folder; otherwise the test ends after its checks on the drawn window.
 */
#include "core/widgets/FillPopup.h"
#include "core/widgets/PopupSelection.h"
#include "core/widgets/ToolbarItems.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {
Dict record(const char* name, int64_t link)
{
    return Dict{{KEY("Name"), Value(name)}, {KEY("Link"), Value::int64(link)}};
}

// A window as the record windows build it. With TAVOLIN_UI_GRAB set to a folder
// the window and the open popup are saved there as pictures to look at.
TEST(UiWindow, PopupAndToolbarRender)
{
    QMainWindow win;
    // Declared after the window it has as parent, so it is destroyed first and leaves the window's
    // list of children. In the other order the window would delete an object that lives on the
    // stack.
    ToolbarItemSet items(&win);
    QToolBar* bar = win.addToolBar("Werkzeuge");
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QPixmap px(24, 24);
    px.fill(QColor(40, 120, 200));
    QMenu viewMenu("Ansicht");
    viewMenu.addAction("Liste");
    viewMenu.addAction("Karten");
    addToolbarItem(bar, makeToolbarItem(items, "New", "Neu", "Neuer Eintrag", nullptr, toolbarImage(QIcon(px)), {}, nullptr));
    addToolbarItem(bar, makeToolbarItem(items, "View", "Ansicht", "Ansicht wählen", nullptr, toolbarImage(QIcon(px)), {}, &viewMenu));
    auto* search = new QLineEdit;
    search->setPlaceholderText("Suchen");
    search->setMaximumWidth(160);
    addToolbarItem(bar, makeToolbarItem(items, "Search", "Suchen", "Suchen", nullptr, toolbarView(search), {}, nullptr));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* popup = new QComboBox;
    popup->addItem("Alle Gruppen", -1);
    // The separator counts as an item, so the fixed front part passed to the fill below is two
    // items long.
    popup->insertSeparator(1);
    popup->addItem("Gruppen bearbeiten…", -2);
    Dict red = record("Wichtig", 4);
    red.set(KEY("Color"), Value(Color{0.8f, 0.1f, 0.1f, 1}));
    Dict gone = record("Gelöscht", 5);
    gone.set(KEY("Deleted"), Value(true));
    Array recs{Value(record("Kunden", 1)), Value(record("Lieferanten", 2)), Value(gone), Value(red), Value(record("", 6))};
    const int marked = fillPopupFromRecords(popup, 2, 1, recs, KEY("Name"), {}, false, 2, nullptr, 0);
    // Link 2 is the second record, so it was marked at position 2 + 1 = 3.
    selectPopupIndex(popup, marked);
    layout->addWidget(popup);
    layout->addStretch();
    win.setCentralWidget(central);
    win.resize(420, 220);
    win.show();

    // Three fixed items, the separator among them, plus four of the five records, as one is
    // deleted.
    EXPECT_EQ(popup->count(), 7);
    EXPECT_EQ(popup->currentText(), "Lieferanten");
    const QImage shot = win.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 400);

    if (const char* dir = std::getenv("TAVOLIN_UI_GRAB")) {
        shot.save(QString::fromLocal8Bit(dir) + "/tavolin-ui-window.png");
        popup->showPopup();
        // The open list sits in a top-level window of its own, which a grab of the main window
        // does not contain, so it is opened and grabbed separately.
        QWidget* list = popup->view()->window();
        list->grab().toImage().save(QString::fromLocal8Bit(dir) + "/tavolin-ui-popup.png");
        popup->hidePopup();
        viewMenu.popup(QPoint(0, 0));
        viewMenu.grab().toImage().save(QString::fromLocal8Bit(dir) + "/tavolin-ui-menu.png");
        viewMenu.hide();
    }
}
} // namespace
