#pragma once
#include "framework/widgets/ListController.h"
#include "framework/widgets/ListKeys.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

// What the table and the outline of a list window share: they pass keys and
// clicks to their list window (myController) and show its context menu
// (altContextMenu when one is set). With handleLetters the view keeps
// Return, Enter and the letters for editing.
template <class View>
class ListViewOf : public View {
public:
    explicit ListViewOf(QWidget* parent) : View(parent)
    {
        this->setSelectionBehavior(QAbstractItemView::SelectRows);
        this->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    ListController* myController() const { return controller_; }
    void setMyController(ListController* c) { controller_ = c; }
    QMenu* contextMenu = nullptr;
    QPointer<QMenu> altContextMenu;
    void setAltContextMenu(QMenu* menu) { altContextMenu = menu; }
    bool handleLetters() const { return handleLetters_; }
    void setHandleLetters(bool on) { handleLetters_ = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!listKeyPress(this, controller_, event, handleLetters_)) View::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (!listKeyRelease(controller_, event)) View::keyReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        View::mouseDoubleClickEvent(event);
        if (controller_) controller_->doubleClick(this->indexAt(event->position().toPoint()).row());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        View::mouseReleaseEvent(event);
        if (controller_ && event->button() == Qt::LeftButton) controller_->singleClick();
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = altContextMenu ? altContextMenu.data() : contextMenu;
        if (menu) menu->popup(event->globalPos());
    }

private:
    ListController* controller_ = nullptr;
    bool handleLetters_ = false;
};
