/*
 * Picks a fixed German menu title for the values 0 to 4; any other number, negative ones included,
 * hands back the title passed in.
 */
#include "core/ui/NewDocumentTitle.h"

QString newRechnungItemTitle(int64_t startStatus, const QString& current)
{
    switch (startStatus) {
    case 0: return QStringLiteral("Neues Angebot, Rechnung, …");
    case 1: return QStringLiteral("Neuer Auftrag, Rechnung, …");
    case 2: return QStringLiteral("Neue Bestätigung, Rechnung, …");
    case 3: return QStringLiteral("Neuer Lieferschein, Rechnung, …");
    case 4: return QStringLiteral("Neue Rechnung, …");
    default: return current;
    }
}
