/*
 * Shows messages and questions in modal Qt boxes and reports the answer as an index into the
 * caller's button list. The prompter in force sits behind a pointer that falls back to the
 * built-in one when null is set.
 */
#include "platform/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
QtPrompter qtPrompter;
Prompter* current = &qtPrompter;
} // namespace

Prompter& prompter() { return *current; }
void setPrompter(Prompter* p) { current = p ? p : &qtPrompter; }

void QtPrompter::beep() { QApplication::beep(); }

void QtPrompter::message(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.exec();
}

int QtPrompter::ask(const QString& title, const QString& text, const QStringList& buttons,
                    int defaultIndex, int escapeIndex, Style style)
{
    QMessageBox box(style == Style::Warning ? QMessageBox::Warning : QMessageBox::Question, title, text);
    QList<QPushButton*> made;
    // Buttons are added in list order, so a position in made equals the caller's index. An index
    // that is both default and escape gets the accepting role.
    for (int i = 0; i < buttons.size(); ++i) {
        // Roles keep Qt's platform ordering from shuffling the places.
        QPushButton* b = box.addButton(buttons[i], i == defaultIndex ? QMessageBox::AcceptRole
                                                       : i == escapeIndex ? QMessageBox::RejectRole
                                                                          : QMessageBox::ActionRole);
        made.append(b);
    }
    if (defaultIndex >= 0 && defaultIndex < made.size()) box.setDefaultButton(made[defaultIndex]);
    if (escapeIndex >= 0 && escapeIndex < made.size()) box.setEscapeButton(made[escapeIndex]);
    box.exec();
    // A box closed without one of these buttons gives -1 here, which becomes escapeIndex.
    int i = int(made.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    return i >= 0 ? i : escapeIndex;
}
