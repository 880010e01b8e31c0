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

QString ClEditName::open(const QString& name)
{
    session().record().clear();
    nameField->setText(name);
    nameField->selectAll();
    nameField->setFocus();
    return openDialog(0, true) == ExitOk ? nameField->text() : name;
}
