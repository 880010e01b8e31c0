#pragma once
#include <QObject>
#include <QString>
#include <functional>

// A modal dialog or list while the prompter runs it: the prompter starts the
// run, the window ends it (its OK, Cancel, ... or its close box), and only
// then does the prompter return. A dialog that closes and opens again inside
// one run (stepping through a list) simply does not end it.
class ModalRun {
public:
    virtual ~ModalRun() = default;

    // The window of the run, where a script finds the fields; may be null.
    virtual QObject* modalWindow() const = 0;
    // The name of the run in the protocol and to scripts (the window's class).
    virtual QString modalName() const = 0;
    // What the window's close box does: it ends the run as a cancel does.
    virtual void closeBox() = 0;

    // The window calls beginModal before it hands itself to the prompter and
    // endModal when its run is over.
    void beginModal() { ended_ = false; }
    void endModal()
    {
        ended_ = true;
        if (stop_) stop_();
    }
    bool modalEnded() const { return ended_; }
    // How the prompter running it learns of the end (its event loop quits).
    void setStopHandler(std::function<void()> stop) { stop_ = std::move(stop); }

private:
    bool ended_ = true;
    std::function<void()> stop_;
};
