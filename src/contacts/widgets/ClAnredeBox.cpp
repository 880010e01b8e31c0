/*
 * Sets up a list box over the salutation store of Persons, with one column for the title and one
 * for the letter's opening line; the base class does the editing.
 */
#include "contacts/widgets/ClAnredeBox.h"

#include "contacts/store/Persons.h"

ClAnredeBox::ClAnredeBox(Persons& pers, QWidget* parent) : ClListbox(pers.anreden(), parent)
{
    setWindowTitle(QStringLiteral("Anreden"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Titel"), true, 140);
    addColumn(QStringLiteral("Text"), QStringLiteral("Anrede im Brief"), true, 320);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(520, 340);
}

// openListbox answers with an exit code, where 0 stands for OK.
bool ClAnredeBox::openAnredeBox() { return openListbox(listStore().data()) == 0; }

QStringList ClAnredeBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Searchfield"), QStringLiteral("Font"), QStringLiteral("Color")};
}
