#pragma once
#include "core/widgets/UiAction.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QIcon;
class QMenu;
class QToolBar;
class QWidget;
class QWidgetAction;

// The toolbar items of a window by identifier; owns them.
class ToolbarItemSet : public QObject {
public:
    using QObject::QObject;
    QWidgetAction* item(const QString& identifier) const { return items_.value(identifier); }
    QStringList identifiers() const { return items_.keys(); }
    // Takes the item; one stored before under the same identifier is deleted.
    void insert(const QString& identifier, QWidgetAction* item);

private:
    QHash<QString, QWidgetAction*> items_;
};

// Gives a new item its content: an image, a view, or anything else.
using ToolbarContent = std::function<void(QWidgetAction* item)>;
ToolbarContent toolbarImage(const QIcon& icon);
ToolbarContent toolbarView(QWidget* view);  // the item takes the view

// Makes an item with the identifier as its object name, the label as text and
// palette label, the tool tip, the content and the action (run while the target
// lives, when one is given). With a menu the item opens it. Stored in `items`.
QWidgetAction* makeToolbarItem(ToolbarItemSet& items, const QString& identifier, const QString& label,
                               const QString& toolTip, QObject* target, const ToolbarContent& content,
                               const UiAction& action, QMenu* menu);

// Puts an item into a toolbar; an item with a menu opens it at the first click.
void addToolbarItem(QToolBar* bar, QWidgetAction* item);
