/*
 * Keeps one note item per menu, recognised by its object name, so a later call rewords or hides
 * that item instead of adding a second.
 */
#include "sync/widgets/NetworkMenuNote.h"

#include <QAction>
#include <QMenu>

void showNetworkMenuNote(QMenu* menu, const QString& note)
{
    if (!menu) return;
    static const QString name = QStringLiteral("syncKeyNote");
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == name) item = a;
    if (!item) {
        if (note.isEmpty()) return;
        item = new QAction(menu);
        item->setObjectName(name);
        item->setEnabled(false);
        // With no first action the null makes insertAction append, which covers an empty menu.
        QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
        menu->insertAction(first, item);
    }
    item->setText(note);
    item->setVisible(!note.isEmpty());
}
