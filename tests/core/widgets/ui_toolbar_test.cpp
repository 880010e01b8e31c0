/*
 * Builds toolbar items with makeToolbarItem, which files them in a ToolbarItemSet under their
 * identifier, and checks what they show and run. An item carries an image, a menu or a widget of
 * its own, and addToolbarItem then places it in a QToolBar.
 */
#include "core/widgets/ToolbarItems.h"

#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>
#include <memory>

namespace {
TEST(ToolbarItems, MakesStoresAndRunsItems)
{
    ToolbarItemSet items;
    auto target = std::make_unique<QObject>();
    QStringList ran;
    QPixmap px(16, 16);
    px.fill(Qt::blue);
    QWidgetAction* neu = makeToolbarItem(items, "NewItem", "Neu", "Neuen Eintrag anlegen", target.get(),
                                         toolbarImage(QIcon(px)),
                                         [&](QObject* s) { ran.append(s->objectName()); }, nullptr);
    ASSERT_EQ(items.item("NewItem"), neu);
    EXPECT_EQ(neu->objectName(), "NewItem");
    EXPECT_EQ(neu->text(), "Neu");
    EXPECT_EQ(neu->iconText(), "Neu");
    EXPECT_EQ(neu->property("paletteLabel").toString(), "Neu");
    EXPECT_EQ(neu->toolTip(), "Neuen Eintrag anlegen");
    EXPECT_FALSE(neu->icon().isNull());
    // The set is the QObject parent of its items, so they are destroyed with it at the latest.
    EXPECT_EQ(neu->parent(), &items);

    neu->trigger();
    EXPECT_EQ(ran, QStringList({"NewItem"}));
    target.reset();  // a gone target ends the action
    neu->trigger();
    EXPECT_EQ(ran.size(), 1);

    // The same identifier again replaces the item.
    QWidgetAction* again = makeToolbarItem(items, "NewItem", "Neu 2", QString(), nullptr, {}, {}, nullptr);
    EXPECT_EQ(items.item("NewItem"), again);
    // One entry, not two: the second item took over the identifier.
    EXPECT_EQ(items.identifiers(), QStringList({"NewItem"}));
}

TEST(ToolbarItems, MenusAndViewsInAToolbar)
{
    ToolbarItemSet items;
    QMenu menu("Ansicht");
    menu.addAction("Liste");
    auto* search = new QLineEdit;
    QWidgetAction* view = makeToolbarItem(items, "Ansicht", "Ansicht", "Ansicht wählen", nullptr, {}, {}, &menu);
    QWidgetAction* find = makeToolbarItem(items, "Suche", "Suchen", "Suchen", nullptr, toolbarView(search), {}, nullptr);
    QToolBar bar;
    addToolbarItem(&bar, view);
    addToolbarItem(&bar, find);
    EXPECT_EQ(view->menu(), &menu);
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(view));
    ASSERT_NE(button, nullptr);
    // With InstantPopup a press on the button opens the menu at once, without triggering the item.
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    // The toolbar shows the very line edit that was passed in, not a copy or a wrapper around it.
    EXPECT_EQ(bar.widgetForAction(find), search);
    addToolbarItem(nullptr, find);
}
} // namespace
