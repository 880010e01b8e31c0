/*
 * Puts one line edit into the dialog's body and, at each opening, fills it with the caller's name,
 * selected whole so that typing replaces it; one dialog object can therefore be opened repeatedly.
 */
#include "framework/widgets/ClEditName.h"

#include <QFormLayout>
#include <QLineEdit>

ClEditName::ClEditName(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("EditName"));
    setWindowTitle(QStringLiteral("Name"));
    nameField = new QLineEdit;
    nameField->setMinimumWidth(260);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), nameField);
    body()->addLayout(form);
}

DialogAnswer<QString> ClEditName::open(const QString& name)
{
    session().record().clear();
    nameField->setText(name);
    nameField->selectAll();
    nameField->setFocus();
    const int exit = openDialog(0, true);
    return {exit, exit == ExitOk ? nameField->text() : name};
}
