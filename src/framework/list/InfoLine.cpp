/*
 * Formats the list's counts through a localizable template; the deleted count is passed only with
 * the debug template, which has a fourth placeholder.
 */
#include "framework/list/InfoLine.h"

#include "core/text/Format.h"
#include "core/text/Localizable.h"

QString infoLineText(int64_t marked, int64_t displayed, int64_t all, int64_t deleted, bool debug)
{
    if (debug)
        return fmt(loc(QStringLiteral("Marked: %ld    Displayed: %ld    All: %ld    Del: %ld")), marked, displayed,
                   all, deleted);
    return fmt(loc(QStringLiteral("Marked: %ld    Displayed: %ld    All: %ld")), marked, displayed, all);
}
