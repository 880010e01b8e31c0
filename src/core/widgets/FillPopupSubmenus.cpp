/*
 * Rebuilds the middle of a menu from records, grouping them into submenus where a title asks for
 * it. removeMiddleActions takes out the old entries, makeAction turns each item from
 * recordMenuItem into an action, and fillPopupWithSubmenus puts it into the menu or the submenu
 * opened last.
 */
#include "core/widgets/FillPopupSubmenus.h"

#include "core/ui/RecordMenuItem.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <algorithm>

namespace {
constexpr int maxTitleLength = 60;

void removeMiddleActions(QMenu* menu, int firstIndex, int keptTail)
{
    // A copy of the list, so the indices stay valid while removeAction shortens the menu's own
    // list.
    const QList<QAction*> acts = menu->actions();
    const int first = std::clamp(firstIndex, 0, int(acts.size()));
    const int end = std::max(first, int(acts.size()) - std::max(keptTail, 0));
    for (int i = first; i < end; ++i) {
        QAction* a = acts[i];
        menu->removeAction(a);
        // Only what this menu made is ours to delete; later, as the item may be
        // the one whose action is running.
        if (QMenu* sub = a->menu(); sub && sub->parent() == menu) sub->deleteLater();
        else if (a->parent() == menu) a->deleteLater();
    }
}

QAction* makeAction(QMenu* owner, const RecordMenuItem& item, const UiAction& action, QObject* target)
{
    // The owner as parent is how removeMiddleActions later recognises the action as one made here;
    // actions inside a submenu are deleted along with it.
    auto* a = new QAction(item.title, owner);
    a->setData(QVariant::fromValue<qlonglong>(item.tag));
    a->setEnabled(item.enabled);
    if (item.marked) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    if (item.color) {
        // Menu items cannot colour their titles; a swatch shows the colour.
        QPixmap swatch(12, 12);
        swatch.fill(*item.color);
        a->setIcon(QIcon(swatch));
    }
    // With a target, the connection ends when the target is destroyed; otherwise the action itself
    // is the context.
    if (action)
        QObject::connect(a, &QAction::triggered, target ? target : a, [a, action] { action(a); });
    return a;
}
} // namespace

int fillPopupWithSubmenus(QMenu* menu, int firstIndex, int keptTail, const Array& records, Key titleKey,
                          const UiAction& action, bool tagByPosition, int64_t linkToMark, QObject* target,
                          int limit)
{
    if (!menu) return 0;
    removeMiddleActions(menu, firstIndex, keptTail);
    int pos = std::clamp(firstIndex, 0, int(menu->actions().size()));
    const RecordMenuRules rules{firstIndex, titleKey, tagByPosition, linkToMark, limit, 0};
    QMenu* into = nullptr;  // the submenu records go into, once one was opened
    // Past the last action, value gives null and insertAction appends. Advancing pos keeps the
    // record order and leaves the kept tail behind the new entries.
    auto insertTop = [&](QAction* a) {
        menu->insertAction(menu->actions().value(pos, nullptr), a);
        ++pos;
    };
    for (int i = 0; i < records.size(); ++i) {
        auto item = recordMenuItem(records.at(i), i, rules);
        if (!item) continue;
        item->title.truncate(maxTitleLength);
        // Titles "A", "-----X", "B" give A at the top and a submenu "-----X" holding "-----X" and
        // B. into is never reset, so no later record returns to the top level.
        if (item->title.startsWith(QLatin1String("-----"))) {
            into = new QMenu(item->title, menu);
            insertTop(into->menuAction());
        }
        QAction* a = makeAction(into ? into : menu, *item, action, target);
        if (into) into->addAction(a);
        else insertTop(a);
    }
    return 0;
}
