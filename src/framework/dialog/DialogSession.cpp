/*
 * Takes an edit dialog from opening to exit. A modal openDialog waits in the prompter's run;
 * finish stores, sets the exit code and closes, closeWin ends the run, and openDialog then returns
 * that code. A step closes and reopens under NoModalGuard, so the first run goes on across
 * records.
 */
#include "framework/dialog/DialogSession.h"

#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "framework/dialog/NoModalGuard.h"
#include "platform/Prompter.h"

int DialogSession::openDialog(bool modal)
{
    modal_ = modal;
    dialogIsOpen_ = true;
    // The buttons need the previous exit code, so they are worked out before it is reset.
    const DialogButtons buttons = dialogButtons(exitButton_, showNextButton, disp_pos);
    exitButton_ = ExitOk;
    window_->showDialog(buttons, modal);
    if (modal && !g.noModal) {
        logMessage(fmt(QStringLiteral("Modaler Dialog %@ Start"), window_->modalName()));
        window_->beginModal();
        prompter().runModal(*window_);
    }
    return exitButton_;
}

bool DialogSession::storeRecord()
{
    const RecordEdit::Stored s = record_.store(nameKey);
    return s == RecordEdit::Stored::Written || s == RecordEdit::Stored::Unchanged;
}

bool DialogSession::finish(uint8_t exitCode)
{
    if (exitCode == ExitOk || exitCode == ExitNext || exitCode == ExitPrevious)
        if (!storeRecord()) return false;
    exitButton_ = exitCode;
    window_->keepLastButton(exitCode);
    closeWin();
    return true;
}

void DialogSession::closeWin()
{
    record_.end();
    window_->hideDialog();
    dialogIsOpen_ = false;
    // Only the dialog's own run ends here: inside a step, or for a dialog
    // that was not opened modally, no loop is ended.
    if (modal_ && !g.noModal) endRun();
}

void DialogSession::endRun()
{
    // A run that has already ended is left alone, so its end is logged only once.
    if (window_->modalEnded()) return;
    window_->endModal();
    logMessage(fmt(QStringLiteral("Modaler Dialog %@ Ende"), window_->modalName()));
    g.lastActivity_ms = msClock();
}

bool DialogSession::step(uint8_t exitCode, const std::function<bool()>& openNeighbour)
{
    {
        // The guard's block must close before the check below, which reads g.noModal. Inside batch
        // work the restored value is still set, and no run is ended.
        const NoModalGuard guard;
        if (!finish(exitCode)) return false;
        if (openNeighbour && openNeighbour()) return true;
    }
    // The end of the list: the dialog stays closed.
    exitButton_ = ExitOk;
    window_->keepLastButton(ExitOk);
    if (modal_ && !g.noModal) endRun();
    return false;
}
