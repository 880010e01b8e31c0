/*
 * Fills two inherited tables, field names and their type codes, for an article condition.
 */
#include "articles/widgets/ClEditArtklCondition.h"

ClEditArtklCondition::ClEditArtklCondition(QWidget* parent) : ClEditCondition(parent)
{
    setModulName(QStringLiteral("ArtikelCondition"));
    fieldTab = {QStringLiteral("Umsatz"),      QStringLiteral("Gewinn"),  QStringLiteral("Verkauft"),
                QStringLiteral("Bestand Ist"), QStringLiteral("Bestand Soll"), QStringLiteral("Auftrag"),
                QStringLiteral("Bestellt"),    QStringLiteral("Erinnerung")};
    // Entry n types entry n of fieldTab, so Erinnerung at index 7 gets 2.
    typeTab = {0, 0, 0, 0, 0, 0, 0, 2};
}
