/*
 * Hides each menu of a bar whose items are all separators or hidden; it must be called again after
 * items change their visibility.
 */
#include "core/widgets/MenuVisibility.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

void hideEmptyMenus(QMenuBar* bar)
{
    if (!bar) return;
    for (QAction* a : bar->actions()) {
        QMenu* menu = a->menu();
        if (!menu) continue;
        bool any = false;
        for (QAction* item : menu->actions())
            if (item->isVisible() && !item->isSeparator()) any = true;
        a->setVisible(any);
    }
}
