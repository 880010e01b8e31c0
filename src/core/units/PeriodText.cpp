/*
 * Turns period codes and day numbers into German display text, with a fixed name table behind the
 * codes and the settings as a fallback source.
 */
#include "core/units/PeriodText.h"

#include "core/access/PrefAccess.h"
#include "core/text/Format.h"
#include "core/units/DateText.h"

QString periodName(int64_t code)
{
    static const char* const names[] = {
        "Jan - Dez", "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
        "Oktober", "November", "Dezember", "1.Quartal", "2.Quartal", "3.Quartal", "4.Quartal", "Definiert",
    };
    // The bound is also the last index of the 18 names, so table and periodDefined must change
    // together.
    if (code < 0 || code > periodDefined) return QString();
    return QString::fromUtf8(names[code]);
}

QString periodText(int64_t start, int64_t end, int64_t code, int64_t year)
{
    if (year == 0) {
        start = prefLong(KEY("TimeStart"), 0);
        end = prefLong(KEY("TimeEnd"), 0);
        code = prefLong(KEY("Zeitraum"), 0);
        year = prefLong(KEY("AktJahr"), 0);
    }
    // 49710 is 2040-02-06: anything from there on counts as open.
    if (start == 0 && end >= 49710) return QStringLiteral(" Alle ");
    // Code 14 with year 2026 gives " 2.Quartal 2026 "; here the days play no part.
    if (code != periodDefined) return fmt(QStringLiteral(" %@ %d "), periodName(code), year);
    return fmt(QStringLiteral(" %@ - %@ "), dayNumberText(start, 1), dayNumberText(end, 1));
}
