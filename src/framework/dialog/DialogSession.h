#pragma once
#include "framework/dialog/DialogButtons.h"
#include "framework/dialog/DialogExit.h"
#include "framework/dialog/RecordEdit.h"
#include "platform/ModalRun.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// What an edit dialog is apart from its window: the record it edits (a
// working copy, RecordEdit), its exit code, which buttons it shows and
// where Return goes, its modal run through the prompter and its stepping
// through a list. ClDialog is its window; a test drives it with a window of
// its own.
class DialogSession {
public:
    // What the session asks of its window. The window is the modal run the
    // prompter runs; its close box ends the run as Cancel does.
    class Window : public ModalRun {
    public:
        // Show the window in front as key window, with these buttons.
        virtual void showDialog(const DialogButtons& buttons, bool modal) = 0;
        virtual void hideDialog() = 0;
        // The exit a dialog was left by: the windows keep it as their last button.
        virtual void keepLastButton(uint8_t exitCode) = 0;
    };

    explicit DialogSession(Window& window) : window_(&window) {}

    // ---- What a subclass sets before it opens
    QString modulName;          // "Zeitraum", "ArtikelCondition", ...
    bool newEntry = false;      // the record was just created
    bool showNextButton = false;
    int64_t disp_pos = -1;      // the record's row in its list; Previous is hidden below 1
    QByteArray crc;             // the subclasses' digest of the record as opened
    RecordEdit& record() { return record_; }
    const RecordEdit& record() const { return record_; }
    // The key that names the record in messages ("Name" when empty).
    QString nameKey;

    uint8_t exitButton() const { return exitButton_; }
    void setExitButton(uint8_t code) { exitButton_ = code; }
    bool dialogIsOpen() const { return dialogIsOpen_; }
    void setDialogIsOpen(bool open) { dialogIsOpen_ = open; }
    bool modal() const { return modal_; }

    // Shows the dialog on the record set in record() (or none). A modal one
    // runs until it closes, unless g.noModal is set (then, as for a dialog
    // that is not modal, the answer is 0 at once); answers the exit code.
    int openDialog(bool modal);

    // An exit (OK, Cancel, Next, Previous, or a dialog's own code): OK, Next
    // and Previous store the working copy first. Sets the exit code, gives it
    // to the window as its last button and closes; false when the store did
    // not take place (the record changed underneath and was kept, or is
    // gone): the dialog stays open.
    bool finish(uint8_t exitCode);
    // Stores the working copy without closing ("Sichern" of a close question).
    bool storeRecord();
    // Closes the window; a modal dialog outside g.noModal ends its run.
    void closeWin();

    // Next or Previous of a dialog that steps through its list. The dialog
    // stores and closes inside its run (g.noModal held by a guard for the
    // step), then `openNeighbour` moves the list's mark, points record() at
    // the neighbour and calls openDialog again, which runs no second loop:
    // one run spans every record visited. When it answers false (the end of
    // the list) the exit code becomes 0, the dialog stays closed and its run ends.
    bool step(uint8_t exitCode, const std::function<bool()>& openNeighbour);

private:
    void endRun();

    Window* window_;
    RecordEdit record_;
    uint8_t exitButton_ = ExitOk;
    bool dialogIsOpen_ = false;
    bool modal_ = false;
};
