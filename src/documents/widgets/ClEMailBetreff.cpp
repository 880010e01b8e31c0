/*
 * Asks for the subject and the extra attachments of a batch of mails. open() fills the widgets,
 * runs the dialog and returns once it has closed; both send buttons end in finishWith(), which
 * stores the subject and reports the choice through the caller's pointer. The attachment list
 * lives in batchMailState(), not in the dialog, so adding or removing files takes effect at once
 * and Cancel does not undo it.
 */
#include "documents/widgets/ClEMailBetreff.h"

#include "core/access/PrefAccess.h"
#include "core/ui/FilePanels.h"
#include "documents/batch/BatchOutput.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

ClEMailBetreff::ClEMailBetreff(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("EMailBetreff"));
    setWindowTitle(QStringLiteral("E-Mails senden"));
    betreffField = new QLineEdit;
    betreffField->setObjectName(QStringLiteral("betreffField"));
    betreffField->setMinimumWidth(380);
    attachTxt = new QLabel;
    attachTxt->setObjectName(QStringLiteral("attachTxt"));
    attachTxt->setWordWrap(true);
    attachTxt->setMinimumWidth(380);
    chooseButton = new QPushButton(QStringLiteral("Anhänge wählen …"));
    chooseButton->setObjectName(QStringLiteral("chooseButton"));
    deleteButton = new QPushButton(QStringLiteral("Anhänge entfernen"));
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    // Without this, Return in the subject field could press one of these buttons instead of OK.
    for (QPushButton* b : {chooseButton, deleteButton}) b->setAutoDefault(false);
    auto* attachButtons = new QHBoxLayout;
    attachButtons->addWidget(chooseButton);
    attachButtons->addWidget(deleteButton);
    attachButtons->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Betreff:"), betreffField);
    form->addRow(QStringLiteral("Anhänge:"), attachTxt);
    form->addRow(QString(), attachButtons);
    body()->addLayout(form);

    okButton()->setText(QStringLiteral("Als Entwurf"));
    sofortButton = new QPushButton(QStringLiteral("Sofort senden"));
    sofortButton->setObjectName(QStringLiteral("sofortButton"));
    sofortButton->setAutoDefault(false);
    buttonRow()->insertWidget(buttonRow()->indexOf(okButton()), sofortButton);
    connect(chooseButton, &QPushButton::clicked, this, [this] { chooseAttach(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteAttach(); });
    connect(sofortButton, &QPushButton::clicked, this, [this] { sofortSenden(); });
}

int ClEMailBetreff::open(bool* sofort)
{
    session().record().clear();
    // The caller's flag is borrowed only while the dialog runs and is dropped again below. On
    // Cancel it keeps the value the caller gave it.
    sofort_ = sofort;
    betreffField->setText(prefString(KEY("EmailSubject")));
    showAttachments();
    betreffField->setFocus();
    const int exit = openDialog(0, true);
    sofort_ = nullptr;
    return exit == ExitOk ? 0 : 1;
}

void ClEMailBetreff::showAttachments()
{
    const QString names = batchAttachmentNames();
    attachTxt->setText(names.isEmpty() ? QStringLiteral("Keine") : names);
    deleteButton->setEnabled(!names.isEmpty());
}

void ClEMailBetreff::chooseAttach()
{
    const QStringList paths = openFilesPanel(KEY("LastAttachDirectory"), QStringLiteral("E-Mail-Anhänge wählen"), {});
    // Paths already in the list are skipped: with a.pdf attached, choosing a.pdf and b.pdf adds
    // just b.pdf. An empty choice leaves the list as it was.
    for (const QString& p : paths)
        if (!batchMailState().attachments.contains(p)) batchMailState().attachments << p;
    showAttachments();
}

void ClEMailBetreff::deleteAttach()
{
    batchMailState().attachments.clear();
    showAttachments();
}

void ClEMailBetreff::finishWith(bool sofort)
{
    prefSetObject(KEY("EmailSubject"), Value(betreffField->text()));
    if (sofort_) *sofort_ = sofort;
    // The base class is named on purpose: this class's ok() leads back here through entwurf() and
    // would recurse without end.
    ClDialog::ok();
}

void ClEMailBetreff::sofortSenden() { finishWith(true); }
void ClEMailBetreff::entwurf() { finishWith(false); }

namespace {
QPointer<ClEMailBetreff>& shared()
{
    static QPointer<ClEMailBetreff> box;
    return box;
}
} // namespace

ClEMailBetreff* eMailBetreff()
{
    // The QPointer turns null when the dialog is deleted, so the next call after a reset builds a
    // new one.
    if (!shared()) shared() = new ClEMailBetreff;
    return shared();
}

void resetEMailBetreff() { delete shared().data(); }
