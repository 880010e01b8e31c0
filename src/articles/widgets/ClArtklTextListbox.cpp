/*
 * Edits the info texts passed in as a one-column listbox. The toolbar offers no command for new
 * entries, and any exit code other than 0 is reported to the caller as true.
 */
#include "articles/widgets/ClArtklTextListbox.h"

ClArtklTextListbox::ClArtklTextListbox(QWidget* parent) : ClListbox(QStringLiteral("ArtklTextBox"), parent)
{
    setWindowTitle(QStringLiteral("Info-Texte"));
    setMinEntrys(1);
    addColumn(QStringLiteral("Name"), QStringLiteral("Info-Text"), true, 260);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(360, 300);
}

bool ClArtklTextListbox::openArtklTextBox(const Array& texts, bool edit)
{
    setEditLastName(edit);
    return openListbox(texts) != 0;
}

QStringList ClArtklTextListbox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}
