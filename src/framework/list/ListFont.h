#pragma once
#include <QFont>
#include <QString>
#include <cstdint>

// The font and row height of a list, kept in the company settings under the
// table's autosave name followed by "Font" (the font's description as text)
// and "RowLines" (text lines per row; 0 or missing count as 1).
QFont listFont(const QString& autosaveName, const QFont& fallback);
void storeListFont(const QString& autosaveName, const QFont& font);
int64_t listRowLines(const QString& autosaveName);
// 0 removes the setting.
void storeListRowLines(const QString& autosaveName, int64_t lines);
// The height of a row: the font's line height plus 2, times the lines.
int listRowHeight(const QFont& font, int64_t rowLines);
