/*
 * Unpacks a version number of four bytes, highest first, into text and drops zero parts at the
 * end, though major and minor are always written.
 */
#include "core/app/VersionText.h"

#include "core/state/Globals.h"
#include "core/text/Format.h"

QString versionText(int64_t packed, bool beta)
{
    int64_t major = (packed >> 24) & 0xFF, minor = (packed >> 16) & 0xFF;
    int64_t sub1 = (packed >> 8) & 0xFF, sub2 = packed & 0xFF;
    // 0x1A050100 gives ".1" here and nothing for sub2, so "26.5.1".
    QString s1 = (sub1 || sub2) ? fmt(QStringLiteral(".%ld"), sub1) : QString();
    QString s2 = sub2 ? fmt(QStringLiteral(".%ld"), sub2) : QString();
    return fmt(QStringLiteral("%ld.%ld%@%@%@"), major, minor, s1, s2,
               beta ? QStringLiteral(" Beta") : QString());
}

QString versionTitle() { return fmt(QStringLiteral("%@ %@"), g.progName, versionText(g.progVersion, g.betaBuild)); }
