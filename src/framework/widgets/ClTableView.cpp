#include "framework/widgets/ClTableView.h"

#include "framework/list/ListFont.h"
#include "framework/widgets/ListController.h"
#include "framework/widgets/ListKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

ClTableView::ClTableView(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(true);
}

void ClTableView::setListFont()
{
    rowLines = listRowLines(autosaveName);
    applyFont(listFont(autosaveName, QApplication::font()));
}

void ClTableView::changeFont(const QFont& font)
{
    storeListFont(autosaveName, font);
    applyFont(font);
}

void ClTableView::applyFont(const QFont& font)
{
    setFont(font);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(listRowHeight(font, rowLines));
    viewport()->update();
}

void ClTableView::keyPressEvent(QKeyEvent* event)
{
    if (!listKeyPress(this, controller_, event, handleLetters_)) QTableView::keyPressEvent(event);
}

void ClTableView::keyReleaseEvent(QKeyEvent* event)
{
    if (!listKeyRelease(controller_, event)) QTableView::keyReleaseEvent(event);
}

void ClTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (controller_) controller_->doubleClick(indexAt(event->position().toPoint()).row());
}

void ClTableView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (controller_ && event->button() == Qt::LeftButton) controller_->singleClick();
}

void ClTableView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = altContextMenu ? altContextMenu.data() : contextMenu;
    if (menu) menu->popup(event->globalPos());
}
