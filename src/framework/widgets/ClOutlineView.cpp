/*
 * Routes a tree view's keys, clicks and context menu to its list controller. Keys go first to the
 * shared list key functions and reach QTreeView only when those decline; mouse events go to
 * QTreeView first, so the controller is told after the tree has handled the click. Without a
 * controller, keys and clicks behave as in a plain tree.
 */
#include "framework/widgets/ClOutlineView.h"

#include "framework/widgets/ListController.h"
#include "framework/widgets/ListKeys.h"

#include <QContextMenuEvent>
#include <QMenu>

ClOutlineView::ClOutlineView(QWidget* parent) : QTreeView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void ClOutlineView::keyPressEvent(QKeyEvent* event)
{
    if (!listKeyPress(this, controller_, event, handleLetters_)) QTreeView::keyPressEvent(event);
}

void ClOutlineView::keyReleaseEvent(QKeyEvent* event)
{
    if (!listKeyRelease(controller_, event)) QTreeView::keyReleaseEvent(event);
}

void ClOutlineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // indexAt answers an invalid index, whose row is -1, when no item lies under the pointer.
    if (controller_) controller_->doubleClick(indexAt(event->position().toPoint()).row());
}

void ClOutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    if (controller_ && event->button() == Qt::LeftButton) controller_->singleClick();
}

void ClOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    // altContextMenu goes before contextMenu while it is set.
    QMenu* menu = altContextMenu ? altContextMenu.data() : contextMenu;
    if (menu) menu->popup(event->globalPos());
}
