/*
 * Builds toolbar items and keeps them under identifiers. makeToolbarItem configures a
 * QWidgetAction, lets the content function fill it and stores it in the set, which becomes its
 * owner; addToolbarItem then places it on a bar.
 */
#include "core/widgets/ToolbarItems.h"

#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

void ToolbarItemSet::insert(const QString& identifier, QWidgetAction* item)
{
    // Deletion waits for the event loop, as the old item may still be handling its own signal;
    // storing the same pointer again deletes nothing.
    if (QWidgetAction* old = items_.value(identifier); old && old != item) old->deleteLater();
    item->setParent(this);
    items_.insert(identifier, item);
}

ToolbarContent toolbarImage(const QIcon& icon)
{
    return [icon](QWidgetAction* item) { item->setIcon(icon); };
}

ToolbarContent toolbarView(QWidget* view)
{
    return [view](QWidgetAction* item) { item->setDefaultWidget(view); };
}

QWidgetAction* makeToolbarItem(ToolbarItemSet& items, const QString& identifier, const QString& label,
                               const QString& toolTip, QObject* target, const ToolbarContent& content,
                               const UiAction& action, QMenu* menu)
{
    auto* item = new QWidgetAction(&items);
    item->setObjectName(identifier);
    item->setText(label);
    item->setIconText(label);
    item->setProperty("paletteLabel", label);
    item->setToolTip(toolTip);
    if (content) content(item);
    // The target is the connection's context, so the action stops firing once the target is
    // destroyed.
    if (action)
        QObject::connect(item, &QAction::triggered, target ? target : item, [item, action] { action(item); });
    if (menu) item->setMenu(menu);
    items.insert(identifier, item);
    return item;
}

void addToolbarItem(QToolBar* bar, QWidgetAction* item)
{
    if (!bar || !item) return;
    bar->addAction(item);
    // The button exists only after addAction, and an item showing its own widget may have none.
    if (item->menu())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(item)))
            b->setPopupMode(QToolButton::InstantPopup);
}
