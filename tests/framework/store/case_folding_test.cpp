/*
 * Holds caseFolded() against Qt's toCaseFolded(), which is the reference for each text, including
 * the null string, surrogate pairs and lone surrogates. A difference in a single character is a
 * failure.
 */
#include "framework/store/CaseFolding.h"

#include <gtest/gtest.h>

TEST(CaseFolding, AsQtFoldsEveryText)
{
    const QString texts[] = {
        QString(), QStringLiteral("schon klein 123"), QStringLiteral("Müller-Lüdenscheidt"), QStringLiteral("ÄÖÜ äöü ß ẞ"),
        QStringLiteral("µ-Meter ÿ Ÿ"), QStringLiteral("Ærø Ðð Þþ"), QStringLiteral("ΩΣ Σίσυφος"), QStringLiteral("İstanbul"),
        QString::fromUtf16(u"Deseret \xD801\xDC00 and \xD801\xDC28"),        // a pair that folds
        QString::fromUtf16(u"lone \xD800 surrogate A"),                      // Qt makes it U+FFFD
        QString::fromUtf16(u"lone \xDC00 only"),                             // nothing to fold: kept
        QString::fromLatin1("\xC0\xDE\xDF\xFF\x7F\x01\x0A", 7)};
    for (const QString& t : texts) EXPECT_EQ(caseFolded(t), t.toCaseFolded()) << qPrintable(t);
    // Every Latin-1 character, also one after another.
    QString all;
    // The counter needs more than eight bits: a char-sized one would wrap from 255 to 0 and never
    // reach the end of the loop.
    for (char16_t c = 0; c < 256; ++c) {
        const QString one(QChar{c});
        EXPECT_EQ(caseFolded(one), one.toCaseFolded()) << int(c);
        all += one;
    }
    EXPECT_EQ(caseFolded(all), all.toCaseFolded());
}
