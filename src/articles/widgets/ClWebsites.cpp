/*
 * Sets up a list box for an article's web sites, with a name and an address column, and runs it on
 * the array handed to openWebsiteBox.
 */
#include "articles/widgets/ClWebsites.h"

ClWebsites::ClWebsites(QWidget* parent) : ClListbox(QStringLiteral("Websites"), parent)
{
    setWindowTitle(QStringLiteral("Websites"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 180);
    addColumn(QStringLiteral("Website"), QStringLiteral("Adresse"), true, 320);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(560, 300);
}

bool ClWebsites::openWebsiteBox(const Array& sites) { return openListbox(sites) != 0; }

QStringList ClWebsites::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}
