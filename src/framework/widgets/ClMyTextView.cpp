/*
 * Extends a rich-text editor with menu items and key handling. Both menu paths build on Qt's
 * standard menu through menuWithItems, and the window plugs in its actions as the callbacks
 * saveText, saveTextAs and takeEntry.
 */
#include "framework/widgets/ClMyTextView.h"

#include "core/messages/MessageBoxes.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>

ClMyTextView::ClMyTextView(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("textView"));
    setTabChangesFocus(true);
    setAcceptRichText(true);
}

QMenu* ClMyTextView::menuWithItems(QMenu* menu, bool saveItems)
{
    menu->addSeparator();
    menu->addAction(QStringLiteral("Datum einfügen"), this, [this] { insertDate(); })
        ->setObjectName(QStringLiteral("insertDate"));
    menu->addAction(QStringLiteral("Attribute löschen"), this, [this] { deleteAttri(); })
        ->setObjectName(QStringLiteral("deleteAttri"));
    // "Save As..." appears only together with "Save": a window that sets saveTextAs alone gets
    // neither item.
    if (saveItems && saveText) {
        menu->addSeparator();
        menu->addAction(loc(QStringLiteral("Save")), this, [this] { saveText(); })->setObjectName(QStringLiteral("saveText"));
        if (saveTextAs)
            menu->addAction(loc(QStringLiteral("Save As...")), this, [this] { saveTextAs(); })
                ->setObjectName(QStringLiteral("saveTextAs"));
    }
    return menu;
}

QMenu* ClMyTextView::getDefaultMenu(bool add)
{
    // The choice is remembered, so later context menus show or leave out the save items
    // accordingly.
    addItems_ = add;
    return menuWithItems(createStandardContextMenu(), add);
}

void ClMyTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuWithItems(createStandardContextMenu(event->pos()), addItems_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ClMyTextView::insertDate()
{
    textCursor().insertText(dateText(dateOfDateTime(programClock().now()), 1) + QStringLiteral(": "));
}

void ClMyTextView::deleteAttri()
{
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        errBox(QStringLiteral("Es ist kein Bereich markiert!"));
        return;
    }
    // setCharFormat replaces the whole format instead of merging, so every attribute not set in
    // this one is dropped from the selection.
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    c.setCharFormat(plain);
}

void ClMyTextView::keyPressEvent(QKeyEvent* event)
{
    // Return on the main keyboard has its own key code and falls through to QTextEdit, which
    // breaks the line.
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    if (event->key() == Qt::Key_Enter && keypad) {
        // The window takes the text; a window that does not lets the key go on to its buttons.
        if (takeEntry) takeEntry();
        else event->ignore();
        return;
    }
    // Plain Tab moves the focus, as set in the constructor, so a tab character has to be inserted
    // by hand.
    if (event->key() == Qt::Key_Tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        textCursor().insertText(QStringLiteral("\t"));
        return;
    }
    QTextEdit::keyPressEvent(event);
}
