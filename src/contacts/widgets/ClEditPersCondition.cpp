/*
 * Sets up the person condition editor with two parallel tables: a field's title and its type share
 * one index.
 */
#include "contacts/widgets/ClEditPersCondition.h"

ClEditPersCondition::ClEditPersCondition(QWidget* parent) : ClEditCondition(parent)
{
    setModulName(QStringLiteral("EditPersCondition"));
    fieldTab = {QStringLiteral("Umsatz"), QStringLiteral("Gewinn"), QStringLiteral("PLZ"), QStringLiteral("Rech.-Datum"),
                QStringLiteral("Erinnerung")};
    typeTab = {0, 0, 0, 2, 2};
}
