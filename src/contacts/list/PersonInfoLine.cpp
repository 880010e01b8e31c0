/*
 * Builds the person window's title and its info line. The sums are added up here from the records
 * behind the store indexes passed in, while the selected and displayed counts are shown as the
 * caller gives them. The remaining counts come from the store at the moment of the call.
 */
#include "contacts/list/PersonInfoLine.h"

#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"

QString personWindowTitle(bool unsaved)
{
    return fmt(QStringLiteral("%@%@  %@ / Personen/Firmen"), unsaved ? QStringLiteral("* ") : QString(), g.progName,
               versionText(g.progVersion, g.betaBuild));
}

QString personInfoLine(const Persons& pers, const std::vector<int>& markedShown, int64_t selectedRows,
                       int64_t displayed)
{
    const PersonStore& s = pers.store();
    int64_t umsatz = 0, gewinn = 0, size = 0;
    // These are store indexes, not list rows; with none marked, the sums stay 0.
    for (int i : markedShown) {
        const Dict p = s.dict(i);
        umsatz += dicLong(p, KEY("Umsatz"));
        gewinn += dicLong(p, KEY("Gewinn"));
        size += dicLong(p, KEY("DataSize"));
    }
    const QString symbol = currencySymbol(tavo.euro);
    // Integer division cuts off the rest, so a summed size of 1999 shows as 1 kB.
    const QString debug = g.debug ? fmt(QStringLiteral(" Del: %ld  Sort: %ld  %ld kB"), int64_t(s.deletedCount()),
                                        int64_t(s.count()), size / 1000)
                                  : QString();
    return fmt(QStringLiteral("Umsatz: %@ %@  Gewinn: %@ %@  Markiert: %ld    Angezeigt: %ld    Alle: %ld %@"), symbol,
               amountText(umsatz, QString(), true), symbol, amountText(gewinn, QString(), true), selectedRows, displayed,
               int64_t(s.liveCount()), debug);
}
