/*
 * Builds a window with a body for the subclass's fields above a row of exit buttons, and leaves
 * the run itself to session_. openDialog hands over to the session, which is bound to this object
 * through the DialogSession::Window interface with showDialog, hideDialog and closeBox. While the
 * dialog is open, the buttons, Escape and a permitted close box lead to ok(), cancel(), next() or
 * previous(), whose base versions finish the session with the matching exit code.
 */
#include "framework/widgets/ClDialog.h"

#include "core/access/PrefAccess.h"
#include "core/widgets/TextFields.h"
#include "core/widgets/UiState.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ClDialog::ClDialog(QWidget* parent, Body body) : QDialog(parent), session_(*this)
{
    auto* outer = new QVBoxLayout(this);
    if (body == Body::Scrolling) {
        scroll_ = new QScrollArea;
        scroll_->setWidgetResizable(true);
        scroll_->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        body_ = new QVBoxLayout(content);
        body_->setContentsMargins(0, 0, 0, 0);
        // The layout has to be on the content before this call, or the fields added to it would
        // stay invisible. The scroll area owns the content from here on.
        scroll_->setWidget(content);
        outer->addWidget(scroll_, 1);
    } else {
        body_ = new QVBoxLayout;
        outer->addLayout(body_, 1);
    }
    buttons_ = new QHBoxLayout;
    createTimeTxt_ = new QLabel;
    createTimeTxt_->setObjectName(QStringLiteral("createTimeTxt"));
    previousButton_ = new QPushButton(QStringLiteral("Vorheriger"));
    previousButton_->setObjectName(QStringLiteral("previousButton"));
    nextButton_ = new QPushButton(QStringLiteral("Nächster"));
    nextButton_->setObjectName(QStringLiteral("nextButton"));
    cancelButton_ = new QPushButton(QStringLiteral("Abbrechen"));
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    okButton_ = new QPushButton(QStringLiteral("OK"));
    okButton_->setObjectName(QStringLiteral("okButton"));
    buttons_->addWidget(createTimeTxt_);
    buttons_->addWidget(previousButton_);
    buttons_->addWidget(nextButton_);
    buttons_->addStretch(1);
    buttons_->addWidget(cancelButton_);
    buttons_->addWidget(okButton_);
    outer->addLayout(buttons_);
    // Return goes to the one button the dialog chooses, never to the one with the focus.
    for (QPushButton* b : {okButton_, cancelButton_, nextButton_, previousButton_}) b->setAutoDefault(false);
    previousButton_->hide();
    nextButton_->hide();
    // The lambdas call virtual methods, so a click runs the subclass's override and reaches the
    // session only if that calls the base.
    connect(okButton_, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { next(); });
    connect(previousButton_, &QPushButton::clicked, this, [this] { previous(); });
}

// The subclass part is already gone here, so virtual calls on this object reach ClDialog's own
// versions; session_ still lives until the body has run.
ClDialog::~ClDialog()
{
    // A window that goes while it runs ends its run, so that no loop waits for it.
    if (!modalEnded()) endModal();
}

// metaObject() is virtual, so this gives the name of the most derived class that carries Q_OBJECT.
QString ClDialog::modalName() const { return QString::fromLatin1(metaObject()->className()); }

int ClDialog::openDialog(long, bool modal) { return session_.openDialog(modal); }

bool ClDialog::acceptFields(QWidget* part)
{
    QWidget* within = part ? part : this;
    // In the order of the focus chain, so that the first one is the one the user meets first.
    QWidget* w = this;
    do {
        // The walk starts at the dialog itself, which is no line edit, and ends when the circular
        // chain returns to it. Disabled and read-only fields are passed over, since the user could
        // not correct them, and the first refusal stops the walk so that its focus stays.
        auto* field = qobject_cast<QLineEdit*>(w);
        if (field && (field == within || within->isAncestorOf(field)) && field->isEnabled() && !field->isReadOnly()
            && !acceptField(field))
            return false;
        w = w->nextInFocusChain();
    } while (w && w != this);
    return true;
}

void ClDialog::ok()
{
    if (acceptFields()) session_.finish(ExitOk);
}
void ClDialog::cancel() { session_.finish(ExitCancel); }
void ClDialog::next() { session_.finish(ExitNext); }
void ClDialog::previous() { session_.finish(ExitPrevious); }
void ClDialog::closeWin() { session_.closeWin(); }

void ClDialog::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
}

void ClDialog::closeBox()
{
    if (windowShouldClose()) cancel();
}

void ClDialog::showDialog(const DialogButtons& b, bool modal)
{
    nextButton_->setVisible(b.nextShown);
    previousButton_->setVisible(b.previousShown);
    // All three are set on each showing, so that a default from an earlier opening does not
    // linger.
    okButton_->setDefault(b.returnTarget == DialogButtons::Target::Ok);
    nextButton_->setDefault(b.returnTarget == DialogButtons::Target::Next);
    previousButton_->setDefault(b.returnTarget == DialogButtons::Target::Previous);
    setWindowOpacity(prefDouble(KEY("Transparenz"), 1.0));
    // Modality takes effect only while the window is hidden.
    if (windowModality() != (modal ? Qt::ApplicationModal : Qt::NonModal)) {
        const bool shown = isVisible();
        // A visible window is hidden just for the change of modality; makeKeyAndOrderFront below
        // shows it again. When the modality already fits, the window is not hidden at all.
        if (shown) QDialog::setVisible(false);
        setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    }
    makeKeyAndOrderFront();
}

void ClDialog::hideDialog() { QDialog::setVisible(false); }

void ClDialog::keepLastButton(uint8_t exitCode) { uiState().lastButton = exitCode; }

void ClDialog::closeEvent(QCloseEvent* event)
{
    // The close box: as Cancel, when the dialog lets itself be closed.
    event->ignore();
    // While a run is open the event stays ignored, so Qt does not close the window by itself and
    // the exit goes through the session with its code.
    if (dialogIsOpen()) closeBox();
    else event->accept();
}

void ClDialog::reject()
{
    // QDialog calls this for Escape. Unlike the close box it does not ask windowShouldClose().
    if (dialogIsOpen()) cancel();
    else QDialog::reject();
}
