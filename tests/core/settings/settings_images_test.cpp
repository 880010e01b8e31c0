/*
 * Checks how the picture of a record is named, found, stored and rewritten. A picture is either
 * bytes under "Image" in the record or a TIFF file whose path is made from the record's kind,
 * number and index, with "PicOnDisk" marking the second case. Reading tries the record first and
 * then the file, leaving a small copy in the record, while saving writes a file only when the
 * setting PicsOnDisk is on. The paths hang on the company's data folder, so it has to be set
 * before anything else happens. Tests that need TIFF are skipped where Qt has no plug-in for it.
 */
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/CompanyState.h"
#include "core/settings/RecordImages.h"
#include "core/shell/MessageWindow.h"
#include "support/SettingsFixture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QBuffer>
#include <gtest/gtest.h>

class RecordImages : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // picturePath starts from the company's data path, so the temporary folder has to be in
        // place before a test asks for a path.
        useDataFolder(dataFolder());
    }
    static QImage picture(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        return img;
    }
};

TEST_F(RecordImages, PathsFollowTheNamingOfTheFolders)
{
    // The record number is written in upper-case hex without padding, so 0x1A2B becomes "P1A2B",
    // and index 3 adds "-A3". The article picture with index 0 gets no such ending.
    EXPECT_EQ(picturePath(1, 0x1A2B, 3, false, "tiff"), dataFolder() + "Personenbilder/P1A2B-A3.tiff");
    EXPECT_EQ(picturePath(2, 0x1000001, 0, false, "tiff"), dataFolder() + "Artikelbilder/A1000001.tiff");
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + "Artikelbilder"));
    // Only with true as the fourth argument is the folder made. The call before it, with false,
    // merely worked out the name.
    picturePath(2, 1, 0, true, "tiff");
    EXPECT_TRUE(QFileInfo(dataFolder() + "Artikelbilder").isDir());
}

TEST_F(RecordImages, MissingFileGivesNothing)
{
    Dict record;
    // The flag promises a file that does not exist. The result is a null image, and no empty
    // "Image" entry may stay behind in the record.
    dicSetBool(record, KEY("PicOnDisk"), true);
    record.set(KEY("Stale"), Value(1));
    EXPECT_TRUE(recordImage(record, 1, 5, 0).isNull());
    EXPECT_FALSE(record.contains(KEY("Image")));

    Dict plain;
    EXPECT_TRUE(recordImage(plain, 1, 5, 0).isNull()) << "neither in the record nor on disk";
}

TEST_F(RecordImages, PictureInTheRecordComesFirst)
{
    Dict record;
    // No file was written for this record although its flag is set, so a size of 20 x 10 can only
    // come from the bytes in the record.
    record.set(KEY("Image"), Value(imageData(picture(20, 10))));
    dicSetBool(record, KEY("PicOnDisk"), true);
    EXPECT_EQ(recordImage(record, 2, 9, 0).size(), QSize(20, 10));
}

TEST_F(RecordImages, OnDiskRoundTrip)
{
    if (!QImageReader::supportedImageFormats().contains("tiff")) GTEST_SKIP() << "no TIFF plug-in";
    Dict record;
    saveRecordImage(record, picture(400, 200), 1, 0x42, 2);
    EXPECT_FALSE(dicBool(record, KEY("PicOnDisk"))) << "without PicsOnDisk callers keep the picture";
    EXPECT_FALSE(QFileInfo::exists(picturePath(1, 0x42, 2, false, "tiff")));

    prefSetBool(KEY("PicsOnDisk"), true);
    saveRecordImage(record, picture(400, 200), 1, 0x42, 2);
    EXPECT_TRUE(dicBool(record, KEY("PicOnDisk")));
    QString path = picturePath(1, 0x42, 2, false, "tiff");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QImageReader(path).format(), "tiff");

    // Loaded from the file: the picture itself, and a copy fitted into PicPixel kept in the record.
    QImage loaded = recordImage(record, 1, 0x42, 2);
    EXPECT_EQ(loaded.size(), QSize(400, 200));
    QImage thumb;
    ASSERT_TRUE(thumb.loadFromData(record.value(KEY("Image")).toData()));
    // Fitting 400 x 200 into 128 scales by 0.32 to 128 x 64. Centred, that leaves 32 transparent
    // rows above and below, so row 64 is green and row 10 is empty.
    EXPECT_EQ(thumb.size(), QSize(128, 128));
    EXPECT_EQ(thumb.pixelColor(64, 64), QColor(Qt::darkGreen));
    EXPECT_EQ(thumb.pixelColor(64, 10).alpha(), 0) << "the wide picture is centred, 64 pixels high";

    // Saving a null image means deleting: the file goes, and the flag is removed rather than set
    // to false.
    saveRecordImage(record, QImage(), 1, 0x42, 2);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(record.contains(KEY("PicOnDisk")));
}

TEST_F(RecordImages, FailedWriteGoesToTheMessageWindow)
{
    if (!QImageReader::supportedImageFormats().contains("tiff")) GTEST_SKIP() << "no TIFF plug-in";
    prefSetBool(KEY("PicsOnDisk"), true);
    useDataFolder(dataFolder() + "fehlt/nicht/");
    // A plain file takes the name the folder would need, so creating the path fails whatever
    // rights the test runs with.
    ASSERT_TRUE(writeBytes(dataFolder() + "fehlt", "eine Datei, kein Ordner"));
    struct Lines : MessageWindow {
        void appendLine(const QString& text, const QColor& color) override { lines.push_back({text, color}); }
        void bringToFront() override {}
        std::vector<std::pair<QString, QColor>> lines;
    } window;
    setMessageWindow(&window);
    Dict record;
    saveRecordImage(record, picture(10, 10), 2, 1, 0);  // the picture folder cannot be made: no box, one line
    // The window is a local object and the ASSERT below may leave the test early, so it is
    // unhooked before the checks.
    setMessageWindow(nullptr);
    EXPECT_FALSE(record.contains(KEY("PicOnDisk")));
    ASSERT_EQ(window.lines.size(), 1u);
    EXPECT_EQ(window.lines[0].first, QStringLiteral("Das Bild (%1) konnte nicht auf der Disk gespeichert werden")
                                         .arg(companyState().dataPath + "Artikelbilder/A1.tiff"));
    EXPECT_EQ(window.lines[0].second, QColor(Qt::red));
}

TEST_F(RecordImages, OptimizingKeepsThePictureAsOnePlainBitmap)
{
    // An indexed picture with two colours, filled with entry 1, which is blue. After the rewrite
    // the pixels must still be blue, without relying on the old palette order.
    QImage picture(40, 20, QImage::Format_Indexed8);
    picture.setColorCount(2);
    picture.setColor(0, qRgb(255, 0, 0));
    picture.setColor(1, qRgb(0, 0, 255));
    picture.fill(1);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    Dict record{{KEY("Image"), Value(bmp)}};
    EXPECT_TRUE(optimizeRecordImage(record));
    QImage again;
    // Naming the format makes loading fail unless the bytes really are PNG now and no longer BMP.
    ASSERT_TRUE(again.loadFromData(record.value(KEY("Image")).toData(), "PNG"));
    EXPECT_EQ(again.size(), QSize(40, 20));
    EXPECT_EQ(again.pixel(3, 3), qRgb(0, 0, 255));
    // The return value tells whether the record was changed, so a second run over the same picture
    // gives false.
    EXPECT_FALSE(optimizeRecordImage(record)) << "already plain";

    Dict broken{{KEY("Image"), Value(QByteArray("kein Bild"))}};
    EXPECT_FALSE(optimizeRecordImage(broken));
    EXPECT_EQ(broken.value(KEY("Image")).toData(), QByteArray("kein Bild")) << "left as it is";
    Dict none;
    EXPECT_FALSE(optimizeRecordImage(none));
}
