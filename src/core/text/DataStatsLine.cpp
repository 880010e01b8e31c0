/*
 * Fills one pattern with counts and sizes; arguments are taken in order, so each count must stay
 * directly before its size. 2,500,000 bytes show as 2.5 MB.
 */
#include "core/text/DataStatsLine.h"

#include "core/text/Format.h"

QString dataStatsLine(const DataStats& s)
{
    auto mb = [](int64_t bytes) { return double(bytes) / 1000000.0; };
    return fmt(QStringLiteral("Pers=%ld (%.1f MB), Artkl=%ld (%.1f MB), Fakt=%ld (%.1f MB), Buch=%ld (%.1f MB)"),
               s.persons, mb(s.personBytes), s.articles, mb(s.articleBytes), s.documents, mb(s.documentBytes),
               s.bookings, mb(s.bookingBytes));
}
