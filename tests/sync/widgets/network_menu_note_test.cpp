// The network menu's note while the built-in sync key is in use: the first
// item, not to be chosen, and gone again once the company has a key of its own.
#include "support/Shots.h"
#include "sync/widgets/NetworkMenuNote.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(NetworkMenuNote, StandsFirstWhileTheBuiltInKeyIsUsedAndGoesWithIt)
{
    QMenu menu(QStringLiteral("Netzwerk"));
    menu.addAction(QStringLiteral("Verbindungen …"));
    const QString note = QStringLiteral("Achtung: eingebauter Sync-Schlüssel in Gebrauch");
    showNetworkMenuNote(&menu, note);
    showNetworkMenuNote(&menu, note);  // shown again: still one item
    ASSERT_EQ(menu.actions().size(), 2);
    QAction* first = menu.actions().first();
    EXPECT_EQ(first->text(), note);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(first->isVisible());
    QTemporaryDir shots;
    menu.adjustSize();
    EXPECT_TRUE(saveShot(menu.grab().toImage(), shots.path(), "network_menu_note.png"));

    showNetworkMenuNote(&menu, QString());
    EXPECT_FALSE(menu.actions().first()->isVisible());
    showNetworkMenuNote(nullptr, note);  // a program without the menu: nothing happens
}
