/*
 * Asks for a password in a masked line edit, which is emptied at each opening so that the dialog
 * can be reused.
 */
#include "framework/widgets/ClEditPassword.h"

#include <QFormLayout>
#include <QLineEdit>

ClEditPassword::ClEditPassword(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("EditPassword"));
    setWindowTitle(QStringLiteral("Passwort"));
    passwordField = new QLineEdit;
    passwordField->setEchoMode(QLineEdit::Password);
    passwordField->setMinimumWidth(220);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Passwort:"), passwordField);
    body()->addLayout(form);
}

std::optional<QString> ClEditPassword::openPassword()
{
    session().record().clear();
    passwordField->clear();
    passwordField->setFocus();
    const int code = openDialog(0, true);
    QString text = passwordField->text();
    // The text has to be read before this; the field is emptied on both ways out, before the exit
    // code is looked at.
    passwordField->clear();
    if (code != ExitOk) return std::nullopt;
    return text;
}
