/*
 * Collects messages in a read-only text view, each stamped with the program clock's date and time.
 * appendLine sets the title, lets setText write the line at the end of the document and then shows
 * the window; setText alone writes without showing anything. Closing hides the window and leaves
 * the text in place, so lines pile up until clear empties the view.
 */
#include "core/widgets/ClErrorWindow.h"

#include "core/app/VersionText.h"
#include "core/units/Clock.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

ClErrorWindow::ClErrorWindow(QWidget* parent) : QDialog(parent), textView_(new QTextEdit(this))
{
    setObjectName(QStringLiteral("ErrorWin"));
    setModal(false);
    resize(560, 320);
    textView_->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* clearButton = buttons->addButton(QStringLiteral("Löschen"), QDialogButtonBox::ResetRole);
    QPushButton* okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(clearButton, &QPushButton::clicked, this, &ClErrorWindow::clear);
    connect(okButton, &QPushButton::clicked, this, &ClErrorWindow::ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textView_);
    layout->addWidget(buttons);
}

void ClErrorWindow::setText(const QString& text, const QColor& color)
{
    // A cursor of its own on the document, so the place where the user has put the caret does not
    // decide where the line goes.
    QTextCursor cursor(textView_->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat normal;
    normal.setForeground(palette().color(QPalette::Text));
    Date now = dateOfDateTime(programClock().now());
    // The message is not part of this arg call, so a percent sign in it stays as it is.
    cursor.insertText(QStringLiteral("\n%1 %2: ").arg(dateText(now, 1), timeText(now, 1)), normal);
    QTextCharFormat coloured = normal;
    if (color.isValid()) coloured.setForeground(color);
    cursor.insertText(text, coloured);
    // Moves the view's caret behind the new text, which drops a selection the user had made; the
    // scrolling below follows this caret.
    textView_->setTextCursor(cursor);
    textView_->ensureCursorVisible();
}

void ClErrorWindow::appendLine(const QString& text, const QColor& color)
{
    setWindowTitle(versionTitle() + QStringLiteral(" / Information"));
    setText(text, color);
    bringToFront();
}

void ClErrorWindow::bringToFront()
{
    show();
    raise();
}

QString ClErrorWindow::plainText() const { return textView_->toPlainText(); }

void ClErrorWindow::clear() { textView_->clear(); }

void ClErrorWindow::ok() { close(); }

// Does not call QDialog::closeEvent, so closing does not run through reject and done; accepting is
// enough for the window to be hidden.
void ClErrorWindow::closeEvent(QCloseEvent* e) { e->accept(); }
