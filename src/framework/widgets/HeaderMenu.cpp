/*
 * Picks the shared header menu or builds a fallback, then points its first two items at the given
 * list.
 */
#include "framework/widgets/HeaderMenu.h"

#include "core/widgets/ClApp.h"
#include "framework/widgets/ClBase.h"

#include <QMenu>
#include <QPointer>

QMenu* headerContextMenu(ClBase* list)
{
    QMenu* menu = clApp ? clApp->headerContextMenuOutlet : nullptr;
    if (!menu || menu->actions().size() < 2) {
        // QPointer turns null when the menu is deleted, so the next call builds a new one.
        static QPointer<QMenu> own;
        if (!own) {
            own = new QMenu;
            own->addAction(QStringLiteral("Spalten verwalten …"));
            own->addAction(QStringLiteral("Spaltenfarbe entfernen"));
        }
        menu = own;
    }
    const QList<QAction*> items = menu->actions();
    // The items act on the list the menu was last asked for.
    for (QAction* a : {items[0], items[1]}) QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    // With the list as context, the connection ends when the list is destroyed.
    QObject::connect(items[0], &QAction::triggered, list, [list] { list->manageColumns(); });
    QObject::connect(items[1], &QAction::triggered, list, [list] { list->clearColumnColor(); });
    return menu;
}
