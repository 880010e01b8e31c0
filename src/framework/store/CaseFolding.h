#pragma once
#include <QString>

// The text case-folded exactly as QString::toCaseFolded() folds it (the
// simple folding of each character, surrogate pairs as one), several times
// faster for texts of Latin-1 characters, which most search texts are.
QString caseFolded(const QString& text);
