#pragma once
#include "framework/dialog/DialogSession.h"
#include "core/values/Values.h"

#include <QDialog>
#include <QPointer>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The window every edit dialog stands on: record dialogs, settings panes and
// the small shared questions. It shows a working copy of its record
// (session().record(), see RecordEdit) with OK, Cancel and, for a dialog that
// steps through its list, Next and Previous, ends with an exit code and runs
// modally through the prompter or as an ordinary window.
//
// A subclass puts its fields into body(), opens itself with an operation of
// its own (it points the record at a store's record or at none, fills its
// fields, calls openDialog and, when modal, reads the exit code once that
// returns), overrides ok() to take its fields into aktDic() or to refuse
// (then it does not call the base), and overrides cancel() where it has more
// to undo. Escape is Cancel; the close box asks windowShouldClose() and is
// then Cancel too. OK refuses while a field holds a text it cannot read
// (acceptFields).
class ClDialog : public QDialog, public DialogSession::Window {
    Q_OBJECT
public:
    // A large dialog's fields scroll, so that it fits small screens and can be
    // made smaller; the exit buttons stay in view below them.
    enum class Body { Fixed, Scrolling };
    explicit ClDialog(QWidget* parent = nullptr, Body body = Body::Fixed);
    ~ClDialog() override;

    // ---- Outlets
    QPointer<QWidget> dragDropView;  // the attachments' drop area, where a dialog has one
    QLabel* createTimeTxt = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* previousButton = nullptr;

    // ---- State
    DialogSession& session() { return session_; }
    const DialogSession& session() const { return session_; }
    const QString& modulName() const { return session_.modulName; }
    void setModulName(const QString& name) { session_.modulName = name; }
    // The working copy the fields edit, and the record as it was opened.
    Dict& aktDic() { return session_.record().working(); }
    const Dict& orgDic() const { return session_.record().original(); }
    int exitButton() const { return session_.exitButton(); }
    void setExitButton(int code) { session_.setExitButton(uint8_t(code)); }
    bool dialogIsOpen() const { return session_.dialogIsOpen(); }
    void setDialogIsOpen(bool open) { session_.setDialogIsOpen(open); }

    virtual void awakeFromNib() {}
    // Shows the dialog on its record (the first argument is not used) and
    // answers the exit code: after the run for a modal dialog, 0 at once otherwise.
    int openDialog(long unused, bool modal);

    virtual void ok();
    virtual void cancel();
    virtual void next();
    virtual void previous();
    virtual bool windowShouldClose() { return true; }
    void closeWin();
    void makeKeyAndOrderFront();

    // Where a subclass puts its fields, above the buttons.
    QVBoxLayout* body() const { return body_; }
    // The scroll area of a scrolling body (none for a fixed one).
    QScrollArea* bodyScrollArea() const { return scroll_; }
    // The first field (within `part`, else the whole dialog) whose text cannot
    // be read as the number or date it takes gets its message and the focus;
    // false then, and nothing is to be read or stored. See FieldKind.
    bool acceptFields(QWidget* part = nullptr);
    // The row of the exit buttons, for a dialog with buttons of its own.
    QBoxLayout* buttonRow() const { return buttons_; }

    // DialogSession::Window
    QObject* modalWindow() const override { return const_cast<ClDialog*>(this); }
    QString modalName() const override;
    void closeBox() override;
    void showDialog(const DialogButtons& buttons, bool modal) override;
    void hideDialog() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    DialogSession session_;
    QVBoxLayout* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QBoxLayout* buttons_ = nullptr;
};
