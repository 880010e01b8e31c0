/*
 * Reads and writes a list's font and lines per row in the preferences, checking the values on
 * reading, and turns both into a row height.
 */
#include "framework/list/ListFont.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"

#include <QFontMetricsF>
#include <cmath>

namespace {
Key fontKey(const QString& name) { return Key(name + QStringLiteral("Font")); }
Key linesKey(const QString& name) { return Key(name + QStringLiteral("RowLines")); }
} // namespace

QFont listFont(const QString& autosaveName, const QFont& fallback)
{
    const QString stored = dicString(prefs, fontKey(autosaveName));
    QFont f;
    // Text that does not parse gives the fallback, as does a font sized in pixels, whose
    // pointSizeF() is -1.
    if (!stored.isEmpty() && f.fromString(stored) && f.pointSizeF() > 0) return f;
    return fallback;
}

void storeListFont(const QString& autosaveName, const QFont& font)
{
    prefSetObject(fontKey(autosaveName), Value(font.toString()));
}

int64_t listRowLines(const QString& autosaveName)
{
    const int64_t n = dicLong(prefs, linesKey(autosaveName));
    // Limited here because storing passes on any non-zero number unchecked: a stored 50 reads as
    // 20.
    return n < 1 ? 1 : std::min<int64_t>(n, 20);
}

void storeListRowLines(const QString& autosaveName, int64_t lines)
{
    if (lines == 0) prefs.remove(linesKey(autosaveName));
    else prefSetLong(linesKey(autosaveName), lines);
}

int listRowHeight(const QFont& font, int64_t rowLines)
{
    const double line = QFontMetricsF(font).lineSpacing() + 2.0;
    // Rounded up so that no fraction of a line is lost: a spacing of 14.2 with 2 lines gives 16.2
    // * 2 = 32.4, so 33.
    return int(std::ceil(line * double(std::max<int64_t>(rowLines, 1))));
}
