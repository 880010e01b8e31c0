#pragma once
#include "platform/ModalRun.h"

#include <QString>
#include <optional>
#include <QStringList>

// Every message box, question and modal panel of the program goes through one
// prompter, so that tests can answer them from a script.
class Prompter {
public:
    // The icon of a box: a hint, a question that warns, an error.
    enum class Style { Information, Warning, Critical };

    // An open, save or folder panel.
    struct PanelRequest {
        enum class Kind { OpenFiles, SaveFile, ChooseFolders };
        Kind kind = Kind::OpenFiles;
        QString title;
        QString startFolder;    // empty: the panel's own choice
        QString proposedName;   // save panel: put into the name field
        QStringList types;      // file name extensions without the dot; empty allows every file
        QString prompt;         // text of the accept button; empty: the panel's own
        bool several = false;   // more than one file or folder may be chosen
        bool createFolders = true;
    };
    struct PanelAnswer {
        bool accepted = false;
        QStringList paths;      // the chosen files or folders
        QString folder;         // the folder the panel showed last; empty when it cannot tell
    };

    virtual ~Prompter() = default;
    virtual void beep() = 0;
    // A modal message with the single button "OK".
    virtual void message(const QString& title, const QString& text, Style style) = 0;
    // A modal question. The buttons are given in display order; the answer is
    // the index of the button chosen. Return chooses defaultIndex, Escape escapeIndex.
    virtual int ask(const QString& title, const QString& text, const QStringList& buttons,
                    int defaultIndex, int escapeIndex, Style style) = 0;
    // A modal panel; a cancelled one answers accepted = false.
    virtual PanelAnswer panel(const PanelRequest& request) = 0;
    // A modal password entry; nullopt when cancelled. The text is never shown or kept.
    virtual std::optional<QString> password(const QString& title, const QString& prompt) = 0;
    // Runs a modal dialog or list until it ends itself (ModalRun::endModal).
    // Timers keep firing meanwhile. A run that was over before it began returns at once.
    virtual void runModal(ModalRun& run) = 0;
};

// The prompter in force; nullptr restores the one in force before any was set:
// it shows nothing, writes messages to the error output and declines every
// question and panel. The program sets its own (Qt dialogs) at start.
Prompter& prompter();
void setPrompter(Prompter* p);
