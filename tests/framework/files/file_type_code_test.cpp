/*
 * Checks how a file gets its four-character type code: a type stored with the file comes first,
 * otherwise the extension decides, and 0 means that neither gave one.
 */
#include "framework/files/FileTypeCode.h"
#include "core/files/HfsCodes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The single byte written says nothing about a format, so a code can come only from the name or
// from stored codes.
QString touch(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("x");
    return path;
}
} // namespace

TEST(FileTypeCodeTest, ByTheFinalExtensionIgnoringCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        // Four characters and the closing zero; short codes are filled with a space, as in "PDF ".
        const char code[5];
    };
    const Case cases[] = {
        {"Bild.TIF", "TIFF"}, {"bild.tiff", "TIFF"}, {"Rechnung.pdf", "PDF "}, {"a.Txt", "TEXT"},
        {"fax.f1", "FAX "},   {"x.stf", "SFAX"},    {"x.STF", "SFAX"},        {"foto.heic", "HEIC"},
        {"a.jpg", "JPEG"},    {"a.png", "PNGf"},    {"a.gif", "GIFf"},        {"brief.rtf", "RTF "},
    };
    for (const Case& c : cases) EXPECT_EQ(fileTypeCode(touch(dir, QString::fromUtf8(c.name))), fourCharCode(c.code)) << c.name;
    // Only the last extension of the file's own name counts.
    EXPECT_EQ(fileTypeCode(touch(dir, QStringLiteral("bericht.pdf.zip"))), 0u);
    // The dot is in the folder's name, so searching the whole path for an extension would wrongly
    // find pdf.
    QDir(dir.path()).mkdir(QStringLiteral("scan.pdf"));
    EXPECT_EQ(fileTypeCode(touch(dir, QStringLiteral("scan.pdf/notiz"))), 0u);
    EXPECT_EQ(fileTypeCode(touch(dir, QStringLiteral("ohne"))), 0u);
    EXPECT_EQ(fileTypeCode(dir.filePath(QStringLiteral("fehlt.pdf"))), 0u);
}

TEST(FileTypeCodeTest, AStoredTypeWins)
{
    QTemporaryDir dir;
    const QString path = touch(dir, QStringLiteral("liste.pdf"));
    // Stores a type that contradicts the extension, so the result shows which of the two was used.
    if (!setHfsCodes(path, creatorTavo, typeText)) GTEST_SKIP() << "no extended attributes here";
    EXPECT_EQ(fileTypeCode(path), typeText);
}
