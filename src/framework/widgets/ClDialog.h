#pragma once
#include "framework/dialog/DialogSession.h"
#include "core/values/Values.h"

#include <QDialog>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// What a dialog's run answers: how it was left and what it gives back.
template <class T>
struct DialogAnswer {
    int exit = ExitCancel;
    T value{};
    bool ok() const { return exit == ExitOk; }
};

// The window every edit dialog stands on: record dialogs, settings panes and
// the small shared questions. It shows a working copy of its record
// (session().record(), see RecordEdit) with OK, Cancel and, for a dialog that
// steps through its list, Next and Previous, ends with an exit code and runs
// modally through the prompter or as an ordinary window.
//
// A subclass puts its fields into body() and opens itself with an operation
// of its own that answers what the run gave (the exit code, or the value the
// caller asked for): it points the record at a store's record or at none,
// fills its fields and calls openDialog, which answers the exit code once a
// modal run ended. It overrides ok() to take its fields into aktDic() or to
// refuse (then it does not call the base), and cancel() where it has more to
// undo. Escape is Cancel; the close box asks windowShouldClose() and is then
// Cancel too. OK refuses while a field holds a text it cannot read
// (acceptFields). The buttons carry object names ("okButton", "cancelButton",
// "nextButton", "previousButton"), by which tests press them.
class ClDialog : public QDialog, public DialogSession::Window {
    Q_OBJECT
public:
    // A large dialog's fields scroll, so that it fits small screens and can be
    // made smaller; the exit buttons stay in view below them.
    enum class Body { Fixed, Scrolling };
    explicit ClDialog(QWidget* parent = nullptr, Body body = Body::Fixed);
    ~ClDialog() override;

    // ---- State
    const QString& modulName() const { return session_.modulName; }
    void setModulName(const QString& name) { session_.modulName = name; }
    // The working copy the fields edit, and the record as it was opened.
    Dict& aktDic() { return session_.record().working(); }
    const Dict& orgDic() const { return session_.record().original(); }
    // The last exit, which decides where Return goes when the dialog opens again.
    void setExitButton(int code) { session_.setExitButton(uint8_t(code)); }
    bool dialogIsOpen() const { return session_.dialogIsOpen(); }

    // ---- Exits (the buttons and keys)
    virtual void ok();
    virtual void cancel();
    virtual void next();
    virtual void previous();
    void closeWin();
    void makeKeyAndOrderFront();

    // The first field (within `part`, else the whole dialog) whose text cannot
    // be read as the number or date it takes gets its message and the focus;
    // false then, and nothing is to be read or stored. See FieldKind.
    bool acceptFields(QWidget* part = nullptr);
    // The scroll area of a scrolling body (none for a fixed one).
    QScrollArea* bodyScrollArea() const { return scroll_; }

    // DialogSession::Window
    QObject* modalWindow() const override { return const_cast<ClDialog*>(this); }
    QString modalName() const override;
    void closeBox() override;
    void showDialog(const DialogButtons& buttons, bool modal) override;
    void hideDialog() override;
    void keepLastButton(uint8_t exitCode) override;

protected:
    DialogSession& session() { return session_; }
    const DialogSession& session() const { return session_; }
    // Shows the dialog on its record (the first argument is not used) and
    // answers the exit code: after the run for a modal dialog, 0 at once otherwise.
    int openDialog(long unused, bool modal);
    // Whether the close box may close the dialog (as Cancel).
    virtual bool windowShouldClose() { return true; }

    // Where a subclass puts its fields, above the buttons.
    QVBoxLayout* body() const { return body_; }
    // The row of the exit buttons, for a dialog with buttons of its own.
    QBoxLayout* buttonRow() const { return buttons_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* nextButton() const { return nextButton_; }
    QPushButton* previousButton() const { return previousButton_; }
    // The record's dates beside the buttons.
    QLabel* createTimeTxt() const { return createTimeTxt_; }

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    DialogSession session_;
    QVBoxLayout* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QBoxLayout* buttons_ = nullptr;
    QLabel* createTimeTxt_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* previousButton_ = nullptr;
};
