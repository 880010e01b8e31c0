/*
 * Cuts the text back to a limit after every change and reports keys and focus to its window.
 */
#include "framework/widgets/ClMyTextField.h"

#include "platform/Prompter.h"

ClMyTextField::ClMyTextField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &ClMyTextField::enforceLimit);
}

void ClMyTextField::setLenLimit(qsizetype limit)
{
    lenLimit_ = limit < 0 ? 0 : limit;
    enforceLimit();
}

void ClMyTextField::enforceLimit()
{
    if (lenLimit_ == 0 || text().size() <= lenLimit_) return;
    // Read before setText moves the cursor. With limit 5, "abcdefg" becomes "abcde", cursor 7
    // becomes 5; the nested call returns at the length check.
    const qsizetype cursor = std::min(cursorPosition(), int(lenLimit_));
    setText(text().left(lenLimit_));
    setCursorPosition(int(cursor));
    prompter().beep();
}

void ClMyTextField::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    emit keyed(this);
}

void ClMyTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit keyed(this);
}
