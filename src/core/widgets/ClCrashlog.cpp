/*
 * Shows a modal dialog that asks whether to send a crash report and returns the choice together
 * with the user's description. The constructor builds the widgets once, while openCrashlogBox()
 * resets what belongs to a single run, shows the box and blocks in the prompter. The three
 * buttons, Escape and the close box all lead to finish(), which stores the answer, hides the
 * dialog and ends the run. Only then does openCrashlogBox() hand back answer_, the state both
 * sides share.
 */
#include "core/widgets/ClCrashlog.h"

#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/update/MakerSettings.h"
#include "core/widgets/ProgramIcon.h"
#include "platform/Prompter.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Serves both as the prompt in the text field and as the mark by which finish() recognises an
// untouched field, so both places must use this same constant.
const QString startingText = QStringLiteral("Bitte beschreiben Sie hier kurz, was Sie getan haben, als das Programm "
                                            "abgestürzt ist.");
}

ClCrashlog::ClCrashlog(QWidget* parent)
    : QDialog(parent),
      reportName_(new QLabel(this)),
      textView_(new QPlainTextEdit(this)),
      okButton_(new QPushButton(QStringLiteral("Senden …"), this)),
      noButton_(new QPushButton(QStringLiteral("Nicht senden"), this)),
      laterButton_(new QPushButton(QStringLiteral("Später"), this))
{
    setObjectName(QStringLiteral("CrashlogBox"));
    // ClApp::openWindow() reads this property to find a stored frame, here under
    // "CrashlogBoxFrame"; openCrashlogBox() shows the box itself and centres it instead.
    setProperty("modulName", QStringLiteral("CrashlogBox"));
    setWindowTitle(fmt(QStringLiteral("%@ / Absturzbericht"), g.progName));
    reportName_->setObjectName(QStringLiteral("logPath"));
    textView_->setObjectName(QStringLiteral("textView"));
    okButton_->setObjectName(QStringLiteral("okButton"));
    noButton_->setObjectName(QStringLiteral("noButton"));
    laterButton_->setObjectName(QStringLiteral("laterButton"));

    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    auto* heading = new QLabel(fmt(QStringLiteral("%@ ist beim letzten Mal abgestürzt."), g.progName), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* explanation = new QLabel(
        fmt(QStringLiteral("Es wurde ein Absturzbericht gespeichert. Sie können ihn zusammen mit dem Protokoll an %@ "
                           "senden, damit der Fehler behoben werden kann. Die E-Mail wird in Ihrem E-Mail-Programm "
                           "geöffnet, so dass Sie vor dem Versenden sehen, was gesendet wird."),
            maker::name()),
        this);
    explanation->setWordWrap(true);
    reportName_->setTextFormat(Qt::PlainText);  // a file name, never markup
    reportName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* texts = new QVBoxLayout;
    texts->addWidget(heading);
    texts->addWidget(explanation);
    texts->addWidget(reportName_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);

    // Tab moves on to the buttons instead of putting a tab character into the description.
    textView_->setTabChangesFocus(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(noButton_, QDialogButtonBox::DestructiveRole);
    buttons->addButton(laterButton_, QDialogButtonBox::RejectRole);
    buttons->addButton(okButton_, QDialogButtonBox::AcceptRole);
    // Return puts the question off: nothing is sent or given up by a key alone.
    laterButton_->setDefault(true);
    // Push buttons in a dialog are auto-default, so Return would press whichever has the focus;
    // without it, Return goes to the default button.
    okButton_->setAutoDefault(false);
    noButton_->setAutoDefault(false);
    connect(okButton_, &QPushButton::clicked, this, &ClCrashlog::ok);
    connect(noButton_, &QPushButton::clicked, this, &ClCrashlog::no);
    connect(laterButton_, &QPushButton::clicked, this, &ClCrashlog::later);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Was ist passiert?"), this));
    layout->addWidget(textView_, 1);
    layout->addWidget(buttons);
    resize(560, 400);
}

ClCrashlog::~ClCrashlog()
{
    // A window that goes while it runs ends its run, so that no loop waits for it.
    if (!modalEnded()) endModal();
}

CrashLogAnswer ClCrashlog::openCrashlogBox(const QString& path)
{
    logPath_ = path;
    // Clears the kind and text of an earlier run, as the same dialog can be opened again.
    answer_ = CrashLogAnswer{};
    reportName_->setText(fmt(QStringLiteral("Bericht: %@"), QFileInfo(path).fileName()));
    // The whole starting text is selected, so that typing replaces it.
    textView_->setPlainText(startingText);
    textView_->selectAll();
    textView_->setFocus();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // With a free area of 1920 by 1040 at 0,0 and a dialog of 560 by 400, the centre is
        // 959,519 and the top left corner becomes 680,320.
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setWindowModality(Qt::ApplicationModal);
    beginModal();
    show();
    prompter().runModal(*this);
    return answer_;
}

void ClCrashlog::ok() { finish(CrashLogAnswer::Send); }
void ClCrashlog::no() { finish(CrashLogAnswer::DoNotSend); }
void ClCrashlog::later() { finish(CrashLogAnswer::Later); }

void ClCrashlog::finish(CrashLogAnswer::Kind kind)
{
    answer_.kind = kind;
    answer_.userText = textView_->toPlainText();
    // Only an exact match counts as empty: if the user types behind the prompt, the prompt stays
    // part of the text.
    if (answer_.userText == startingText) answer_.userText.clear();  // the user wrote nothing
    // The base class must be named here. A plain done() would run the override below, which calls
    // later() and so finish() again, turning Send into Later and recursing while the dialog is
    // still visible.
    if (isVisible()) QDialog::done(kind == CrashLogAnswer::Send ? Accepted : Rejected);
    if (!modalEnded()) endModal();
}

// QDialog's accept() and reject() both arrive here, so the result code cannot stand for a choice;
// sending and declining go through ok() and no().
void ClCrashlog::done(int result)
{
    // Escape and the close box put the report off.
    Q_UNUSED(result);
    later();
}
