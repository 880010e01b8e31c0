/*
 * Configures the inherited list as a table of two columns, "Activ" 60 wide and "Name" 220 wide,
 * and gives it a start size and its toolbar actions.
 */
#include "framework/widgets/ClColumnBox.h"

ClColumnBox::ClColumnBox(QWidget* parent) : ClListbox(QStringLiteral("ColumnBox"), parent)
{
    setWindowTitle(QStringLiteral("Spalten"));
    setNoMove(true);
    setNoHeaderMenu(true);
    setNoSort(true);
    addColumn(QStringLiteral("Activ"), QStringLiteral("Zeigen"), true, 60);
    addColumn(QStringLiteral("Name"), QStringLiteral("Spalte"), true, 220);
    addFilterItem(QStringLiteral("Alle"), 0);
}

void ClColumnBox::didAwake()
{
    ClListbox::didAwake();
    resize(360, 420);
}

QStringList ClColumnBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("SetAllActive"), QStringLiteral("SetNoneActive"), QStringLiteral("Font"), QStringLiteral("Color")};
}

// The same set as the default, so customizing has no further action to offer.
QStringList ClColumnBox::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }
