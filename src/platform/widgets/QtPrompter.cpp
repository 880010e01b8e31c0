/*
 * Runs the program's dialogs modally: messages, questions, file panels, password entry and windows
 * that manage their own modal run. Each call builds its dialog on the stack, waits in a nested
 * event loop and turns the outcome into a plain value. The program's other events are still
 * handled meanwhile, so callers must expect state to change during a call.
 */
#include "platform/widgets/QtPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {
QMessageBox::Icon iconOf(Prompter::Style style)
{
    switch (style) {
    case Prompter::Style::Information: return QMessageBox::Information;
    case Prompter::Style::Warning: return QMessageBox::Warning;
    case Prompter::Style::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtPrompter::beep() { QApplication::beep(); }

void QtPrompter::message(const QString& title, const QString& text, Style style)
{
    QMessageBox box(iconOf(style), title, text, QMessageBox::Ok);
    box.exec();
}

int QtPrompter::ask(const QString& title, const QString& text, const QStringList& buttons,
                    int defaultIndex, int escapeIndex, Style style)
{
    // A plain question gets the question mark; only warnings and critical questions keep the icon
    // of their style.
    QMessageBox box(style == Style::Information ? QMessageBox::Question : iconOf(style), title, text);
    // The desktop places the buttons by their roles: Escape's is the rejecting one; the
    // accepting one is the default, or, where the default is Escape's too (a question
    // whose safe answer takes Return), the first other button.
    int accept = defaultIndex != escapeIndex ? defaultIndex : -1;
    for (int i = 0; accept < 0 && i < buttons.size(); ++i)
        if (i != escapeIndex) accept = i;
    QList<QPushButton*> made;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(buttons[i], i == escapeIndex ? QMessageBox::RejectRole
                                                   : i == accept    ? QMessageBox::AcceptRole
                                                                    : QMessageBox::ActionRole);
        made.append(b);
    }
    if (defaultIndex >= 0 && defaultIndex < made.size()) box.setDefaultButton(made[defaultIndex]);
    if (escapeIndex >= 0 && escapeIndex < made.size()) box.setEscapeButton(made[escapeIndex]);
    box.exec();
    // Positions in made match the caller's list. When no button of the list was clicked, indexOf
    // gives -1 and the answer is escapeIndex.
    int i = int(made.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    return i >= 0 ? i : escapeIndex;
}

Prompter::PanelAnswer QtPrompter::panel(const PanelRequest& r)
{
    // Nothing remembered yet: the user's documents, not the folder the program was started in.
    const QString start = r.startFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        : r.startFolder;
    QFileDialog dlg(nullptr, r.title, start);
    QStringList patterns;
    for (const QString& t : r.types)
        if (!t.isEmpty()) patterns.append(QStringLiteral("*.") + t);
    // All types go into one filter: "pdf" and "txt" become "*.pdf *.txt". Without types every file
    // is shown.
    if (!patterns.isEmpty()) dlg.setNameFilter(patterns.join(QLatin1Char(' ')));
    // Qt's read-only option is what takes away creating folders in the dialog.
    dlg.setOption(QFileDialog::ReadOnly, !r.createFolders);
    switch (r.kind) {
    case PanelRequest::Kind::OpenFiles:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(r.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        break;
    case PanelRequest::Kind::SaveFile:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The first type is appended when the user enters a name without a suffix.
        if (!r.types.isEmpty()) dlg.setDefaultSuffix(r.types.first());
        if (!r.proposedName.isEmpty()) dlg.selectFile(r.proposedName);
        break;
    case PanelRequest::Kind::ChooseFolders:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        if (r.several) {
            // Only Qt's own dialog lets several folders be chosen.
            dlg.setOption(QFileDialog::DontUseNativeDialog, true);
            // The option above has to come first: the views to change belong to Qt's own dialog.
            for (QAbstractItemView* v : dlg.findChildren<QAbstractItemView*>())
                v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
        break;
    }
    if (!r.prompt.isEmpty()) dlg.setLabelText(QFileDialog::Accept, r.prompt);
    PanelAnswer a;
    // On cancel the answer goes back as it was constructed, without paths or folder.
    if (dlg.exec() != QDialog::Accepted) return a;
    a.paths = dlg.selectedFiles();
    a.accepted = !a.paths.isEmpty();
    a.folder = dlg.directory().absolutePath();
    return a;
}

std::optional<QString> QtPrompter::password(const QString& title, const QString& prompt)
{
    QInputDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    // Cancelling gives nullopt, while confirming an empty field gives an empty string; callers can
    // tell the two apart.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

void QtPrompter::runModal(ModalRun& run)
{
    // A run that is already over must not enter the loop, since nothing would be left to stop it.
    if (run.modalEnded()) return;
    // The window made itself modal before it showed; the prompter only brings it up.
    if (auto* w = qobject_cast<QWidget*>(run.modalWindow())) {
        if (!w->isVisible()) w->show();
        w->raise();
        w->activateWindow();
    }
    QEventLoop loop;
    run.setStopHandler([&loop] { loop.quit(); });
    // Checked again because the run may have ended while its window was being shown, before the
    // stop handler existed.
    if (!run.modalEnded()) loop.exec(QEventLoop::DialogExec);
    // The handler refers to the local loop, so it is cleared before that loop goes out of scope.
    run.setStopHandler({});
}
