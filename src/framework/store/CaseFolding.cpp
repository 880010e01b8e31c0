#include "framework/store/CaseFolding.h"

#include <QChar>
#include <array>

namespace {
// The folding of the first 256 characters as Qt's table gives it (µ folds to
// the Greek letter, outside them).
struct Latin1Folds {
    std::array<char16_t, 256> to{};
    Latin1Folds()
    {
        for (char32_t c = 0; c < 256; ++c) to[c] = char16_t(QChar::toCaseFolded(c));
    }
};
const Latin1Folds& latin1Folds()
{
    static const Latin1Folds folds;
    return folds;
}
} // namespace

QString caseFolded(const QString& text)
{
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    const auto& to = latin1Folds().to;
    // Most texts change nowhere or only in a few places: they are copied once the first change is found.
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 256) return text.toCaseFolded();  // Qt's own way, surrogates and all
        if (to[c] != c) break;
    }
    if (i == n) return text;
    QString out(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    std::copy(s, s + i, d);
    for (; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 256) return text.toCaseFolded();
        d[i] = to[c];
    }
    return out;
}
