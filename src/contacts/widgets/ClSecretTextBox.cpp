#include "contacts/widgets/ClSecretTextBox.h"

#include "contacts/widgets/RichTextField.h"
#include "core/access/RecordAccess.h"

#include <QLabel>
#include <QVBoxLayout>

ClSecretTextBox::ClSecretTextBox(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("SecretText"));
    setWindowTitle(QStringLiteral("Geschützter Text"));
    textView = new RichTextField;
    body()->addWidget(new QLabel(QStringLiteral("Nur nach Eingabe des Master-Passworts sichtbar:")));
    body()->addWidget(textView, 1);
    resize(560, 380);
}

bool ClSecretTextBox::openSecretTextBox(Dict& person)
{
    person_ = person;
    okPressed = false;
    session().record().clear();
    textView->setRichText(dicAttributedString(person, KEY("SecretText")));
    textView->setFocus();
    openDialog(0, true);
    person_ = Dict();
    return okPressed;
}

void ClSecretTextBox::ok()
{
    const RichText text = textView->richText();
    if (!(text == dicAttributedString(person_, KEY("SecretText")))) {
        if (text.isEmpty()) person_.remove(KEY("SecretText"));
        else person_.set(KEY("SecretText"), Value(text));
    }
    okPressed = true;
    ClDialog::ok();
}
