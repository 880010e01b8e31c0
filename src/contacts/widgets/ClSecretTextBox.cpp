/*
 * Lets the user read and edit the protected text of a person in a modal dialog. openSecretTextBox
 * asks for the text's password if it has one, reads the text and remembers what it opened; ok()
 * compares the fields with that and writes when something differs. The caller learns from the
 * result whether OK ended the dialog.
 */
#include "contacts/widgets/ClSecretTextBox.h"

#include "contacts/store/SecretText.h"
#include "contacts/widgets/RichTextField.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "platform/Prompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ClSecretTextBox::ClSecretTextBox(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("SecretText"));
    setWindowTitle(QStringLiteral("Geschützter Text"));
    textView = new RichTextField;
    body()->addWidget(new QLabel(QStringLiteral("Nur nach Eingabe des Master-Passworts sichtbar:")));
    body()->addWidget(textView, 1);
    passwordField = new QLineEdit;
    passwordField->setEchoMode(QLineEdit::Password);
    passwordField->setPlaceholderText(QStringLiteral("leer: ohne eigenes Passwort"));
    body()->addWidget(new QLabel(QStringLiteral("Eigenes Passwort des Textes:")));
    body()->addWidget(passwordField);
    resize(560, 420);
}

bool ClSecretTextBox::openSecretTextBox(Dict& person)
{
    okPressed_ = false;
    QString pw;
    if (hasProtectedSecretText(person)) {
        const std::optional<QString> entered =
            prompter().password(QStringLiteral("Geschützter Text"), QStringLiteral("Passwort des geschützten Textes:"));
        // No value means that the prompt was cancelled, which differs from an empty password: that
        // one is still tried below.
        if (!entered) return false;
        pw = *entered;
    }
    QString message;
    const std::optional<RichText> text = readSecretText(person, pw, &message);
    if (!text) {
        errBox(message);
        return false;
    }
    // ok() writes into person_ and nothing is copied back to person, so the edit reaches the
    // caller through the data both Dicts refer to.
    person_ = person;
    openedText_ = *text;
    openedPassword_ = pw;
    session().record().clear();
    textView->setRichText(*text);
    passwordField->setText(pw);
    textView->setFocus();
    openDialog(0, true);
    person_ = Dict();
    openedText_ = RichText();
    openedPassword_.clear();
    passwordField->clear();
    return okPressed_;
}

void ClSecretTextBox::ok()
{
    const RichText text = textView->richText();
    // A new password alone is reason enough to write, since the text must be sealed again with it.
    // When writing fails, the dialog stays open and okPressed_ stays false.
    if (!(text == openedText_) || passwordField->text() != openedPassword_) {
        if (!writeSecretText(person_, text, passwordField->text())) {
            errBox(QStringLiteral("Der geschützte Text konnte nicht verschlüsselt werden; er bleibt, wie er war."));
            return;
        }
    }
    okPressed_ = true;
    ClDialog::ok();
}
