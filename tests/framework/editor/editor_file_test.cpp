/*
 * Saves editor texts to real files in the fixture's data folder and reads them back, with and
 * without a password, then checks the placeholder list and the handing of a text to a record.
 * put() lays down raw bytes as another program would leave them, while writeEditorFile() goes
 * through the editor's own save. Reading goes through read(), which also checks how often the
 * password was asked for. Expectations about type codes apply only where the file system keeps
 * them. The hook that makes a save fail is shared state and has to be cleared after use.
 */
#include "framework/StoreFixture.h"
#include "framework/editor/EditorFixtures.h"
#include "core/access/RecordAccess.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/files/AtomicWrite.h"
#include "core/richtext/RtfReader.h"
#include "core/richtext/RtfWriter.h"
#include "core/richtext/RunText.h"
#include "framework/editor/EditorFile.h"
#include "framework/editor/EditorPlaceholders.h"
#include "framework/editor/EditorTarget.h"
#include "framework/store/DictStore.h"
#include "support/FileBytes.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>

namespace {
// Adds to the store fixture what the file tests share: raw files in the data folder and a read
// that watches the password question.
class EditorFileTest : public StoreFixture {
protected:
    void TearDown() override
    {
        // The hook stays set beyond the test that installs it, so it is cleared here as well. A
        // test that ends early would otherwise make saves in later tests fail.
        setAtomicWriteHookForTest(nullptr);
        StoreFixture::TearDown();
    }
    QString put(const QString& name, const QByteArray& bytes) const
    {
        // The name is appended without a separator, so dataFolder() has to end in one. Putting the
        // same name twice replaces the content.
        const QString path = dataFolder() + name;
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    // Reads a file; `password` answers the question (none: it must not be asked).
    static IoValue<std::optional<EditorDocument>> read(const QString& path,
                                                       std::optional<std::optional<QString>> password = std::nullopt)
    {
        // The nested optional has three cases: no outer value means the question must not come, an
        // outer value without an inner one is a user who gives no password, and a text is the
        // answer.
        int asked = 0;
        auto r = readEditorFile(path, [&]() -> std::optional<QString> {
            ++asked;
            return password ? *password : std::nullopt;
        });
        // The count must be exactly 1, so asking again after a wrong password fails here too.
        EXPECT_EQ(asked, password ? 1 : 0) << "the password is asked for protected files only";
        return r;
    }
    static bool keepsTypeCodes(const QString& path)
    {
        // Both start at 0 and a creator still 0 after the call is taken as "no codes kept here";
        // the type alone is not looked at.
        uint32_t creator = 0, type = 0;
        hfsCodes(path, creator, type);
        return creator != 0;
    }
};
} // namespace

TEST_F(EditorFileTest, TextsWrittenOnTheMacAndFormTextsComeBackWithTheirRuns)
{
    const struct {
        const char* name;
        RichText text;
    } texts[] = {
        {"the Mac's text editor", *readRtf(editorfixtures::macTextEditRtf())},
        {"Mac Roman", *readRtf(editorfixtures::macRomanRtf())},
        {"a form text", editorfixtures::formText()},
    };
    // The three texts go to the same path, so the second and third save also show that an existing
    // file is replaced.
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        const QString path = dataFolder() + "Text.rtf";
        ASSERT_TRUE(writeEditorFile(path, t.text, std::nullopt).ok());
        EXPECT_TRUE(looksLikeRtf(fileBytes(path)));
        const auto back = read(path);
        ASSERT_TRUE(back.value) << back.result.failureText().toStdString();
        EXPECT_FALSE(back.value->isProtected);
        // Compared as a string first, since a failure then prints the runs in readable form; the
        // comparison of the whole texts below covers the remaining attributes.
        EXPECT_EQ(describeRuns(back.value->text), describeRuns(t.text));
        EXPECT_EQ(back.value->text, t.text) << "every attribute, also those the window cannot show";
        if (keepsTypeCodes(path)) {
            uint32_t creator = 0, type = 0;
            hfsCodes(path, creator, type);
            EXPECT_EQ(creator, creatorTavo);
            EXPECT_EQ(type, typeRtf);
        }
    }
    // The file as the Mac wrote it opens with the runs the reader gives.
    const auto mac = read(put("Mac.rtf", editorfixtures::macTextEditRtf()));
    ASSERT_TRUE(mac.value);
    // \fs24 counts half points and gives 12. \cf2 is the third entry of the colour table, as the
    // empty first one is number 0, hence 251,2,7. The expanded table would give about 255,38,0 for
    // the same entry, so this also shows which table is used. \cf0 leaves a run without a colour.
    EXPECT_EQ(describeRuns(mac.value->text),
              QStringLiteral("[Hallo |Helvetica 12][Welt|Helvetica-Bold 12, rgb(251,2,7)][!|Helvetica 12]"));
}

TEST_F(EditorFileTest, AProtectedTextOpensWithItsPasswordOnly)
{
    const RichText text = editorfixtures::formText();
    const QString path = dataFolder() + "Geheim.rtf";
    ASSERT_TRUE(writeEditorFile(path, text, QStringLiteral("abc")).ok());
    const QByteArray stored = fileBytes(path);
    EXPECT_FALSE(looksLikeRtf(stored));
    // The cipher works on blocks of 8 bytes, so a protected file is a whole number of them.
    EXPECT_EQ(stored.size() % 8, 0);
    EXPECT_FALSE(stored.contains("FBRUTTO"));
    if (keepsTypeCodes(path)) {
        uint32_t creator = 0, type = 0;
        hfsCodes(path, creator, type);
        EXPECT_EQ(type, typeProtectedText);
    }

    const auto opened = read(path, QStringLiteral("abc"));
    ASSERT_TRUE(opened.value) << opened.result.failureText().toStdString();
    EXPECT_TRUE(opened.value->isProtected);
    // The password comes back with the text, so a caller can save the document protected again
    // without a second question.
    EXPECT_EQ(opened.value->password, QStringLiteral("abc"));
    EXPECT_EQ(opened.value->text, text);

    // A wrong password opens nothing (a later save would write garbage over the text).
    const auto wrong = read(path, QStringLiteral("abd"));
    EXPECT_FALSE(wrong.value);
    EXPECT_TRUE(wrong.result.failureText().contains(QStringLiteral("Das Passwort ist falsch")));
    // No password given: nothing opens and nothing is said.
    const auto none = read(path, std::optional<QString>());
    EXPECT_FALSE(none.value);
    // Giving no password still counts as not read, so a caller must look at the text of the result
    // before showing an error.
    EXPECT_FALSE(none.result.ok());
    EXPECT_TRUE(none.result.messages().empty() || none.result.failureText().isEmpty());

    // Sent by mail the file lost its type code: its content still says what it is.
    const auto copy = read(put("Kopie.rtf", stored), QStringLiteral("abc"));
    ASSERT_TRUE(copy.value);
    EXPECT_EQ(copy.value->text, text);
}

TEST_F(EditorFileTest, TheKeyIsThePasswordWithAZeroOverTheFiller)
{
    // The filler supplies the key bytes behind the password and its closing zero. For "abc" these
    // are 3 bytes, the zero at index 3 and filler bytes 4 to 7, together the 8 that DES takes.
    // With 8 or more password bytes neither zero nor filler reaches the DES key: "Passwort-123" is
    // cut to "Passwort".
    const QByteArray filler = installationKeys().editorKeyFiller;
    const QByteArray rtf = writeRtf(RichText(QStringLiteral("Geheimer Text")));
    const struct {
        const char* password;
        QByteArray desKey;
    } cases[] = {
        {"abc", QByteArray("abc") + '\0' + filler.mid(4, 4)},
        {"Passwort-123", QByteArray("Passwort")},
        {"ein Passwort, das länger ist als einunddreißig Bytes", QByteArray("ein Pass")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        const QByteArray cipher = protectText(rtf, QString::fromUtf8(c.password));
        // Decrypts with the key spelled out in the table instead of calling unprotectText(), as a
        // mistake made alike in both directions would cancel out in a round trip. The second
        // argument is true for encrypting and false for decrypting.
        const CryptResult plain = cryptData(cipher, false, c.desKey, installationKeys().ivText(), CRYPT_DES);
        ASSERT_TRUE(plain.ok());
        EXPECT_EQ(plain.data, rtf);
        EXPECT_EQ(unprotectText(cipher, QString::fromUtf8(c.password), EditorCipher::Des), rtf);
    }
}

TEST_F(EditorFileTest, OlderTextsProtectedWithBlowfishAreRead)
{
    const QByteArray rtf = editorfixtures::macRomanRtf();
    // Blowfish gets the key as editorKey() returns it, without the cut to 8 bytes spelled out in
    // the DES cases.
    QByteArray key = editorKey(QStringLiteral("alt"));
    const CryptResult cipher = cryptData(rtf, true, key, installationKeys().ivText(), CRYPT_BLOWFISH);
    ASSERT_TRUE(cipher.ok());
    const QString path = put("Alt.rtf", cipher.data);
    // With its type code where the file system keeps one, and by trying the ciphers where it does not.
    if (setHfsCodes(path, creatorTavo, typeOldProtectedText)) {
        const auto typed = read(path, QStringLiteral("alt"));
        ASSERT_TRUE(typed.value) << typed.result.failureText().toStdString();
        // The bytes 9f, a7 and 8a are ü, ß and ä in Mac Roman, and \fs20 gives size 10. The
        // backslash before a line end in the RTF is a break inside the run, which describeRuns()
        // writes as a visible \n.
        EXPECT_EQ(describeRuns(typed.value->text), QStringLiteral("[Grüße\\nMärz|LucidaGrande 10]"));
    }
    // Although the cipher has to be found by trying, the password is asked for once, which read()
    // checks.
    const auto untyped = read(put("OhneCode.rtf", cipher.data), QStringLiteral("alt"));
    ASSERT_TRUE(untyped.value) << untyped.result.failureText().toStdString();
    EXPECT_EQ(describeRuns(untyped.value->text), QStringLiteral("[Grüße\\nMärz|LucidaGrande 10]"));
}

TEST_F(EditorFileTest, PlainTextIsReadAndWhatIsNoTextOpensNothing)
{
    // Line ends and tabs must come through unchanged; CR LF is not reduced to LF.
    const auto utf8 = read(put("Notiz.txt", "Straße\r\nZeile 2\tSpalte"));
    ASSERT_TRUE(utf8.value);
    EXPECT_EQ(utf8.value->text.text(), QStringLiteral("Straße\r\nZeile 2\tSpalte"));
    // 0x9f cannot begin a character in UTF-8, so these bytes can't be read as such and are taken
    // as Mac Roman. The literal is split before the e because it would otherwise count as a
    // further hex digit of \xa7.
    const auto macRoman = read(put("Alt.txt", "Gr\x9f\xa7" "e"));
    ASSERT_TRUE(macRoman.value);
    EXPECT_EQ(macRoman.value->text.text(), QStringLiteral("Grüße"));

    QFile big(dataFolder() + "Gross.txt");
    // One byte over the limit is the smallest size to be refused. resize() sets it without the
    // test writing the content.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(maxEditorFileBytes + 1));
    big.close();
    // The files are created while the table is built. No row passes a password, so read() also
    // checks that none of them is mistaken for a protected text: the PDF has 9 + 16 = 25 bytes and
    // the binary data 7, neither a multiple of 8. The binary data needs its length given, as it
    // contains a zero byte.
    const struct {
        const char* what;
        QString path;
        const char* message;
    } refused[] = {
        {"missing", dataFolder() + "Fehlt.rtf", "Datei \"%1Fehlt.rtf\" ist nicht vorhanden"},
        {"too large", dataFolder() + "Gross.txt", "ist größer als 32 MB"},
        {"a PDF", put("Brief.pdf", QByteArray("%PDF-1.4\n") + QByteArray(16, '\x01')), "weder ein RTF-Dokument noch ein Text"},
        {"binary data", put("Daten.bin", QByteArray("\x01\x02\x03\x00\x05\x06\x07", 7)), "weder ein RTF-Dokument noch ein Text"},
        {"RTF that breaks off", put("Kaputt.rtf", "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Anfang"), "beschädigt"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        const auto result = read(r.path);
        EXPECT_FALSE(result.value);
        QString message = QString::fromUtf8(r.message);
        // arg() is called only where %1 occurs, since Qt warns about a text without a place for
        // the argument.
        if (message.contains(QLatin1String("%1"))) message = message.arg(dataFolder());
        EXPECT_TRUE(result.result.failureText().contains(message))
            << result.result.failureText().toStdString();
    }
}

TEST_F(EditorFileTest, AFailedSaveLeavesTheFileAsItWas)
{
    const QString path = put("Brief.rtf", editorfixtures::macTextEditRtf());
    // The hook returns an errno value for a step that shall fail and 0 for one that may go on.
    // Here the disk is full once the temporary file is written, before the target is replaced.
    setAtomicWriteHookForTest([](const QString&, AtomicWriteStep s) { return s == AtomicWriteStep::TempWritten ? ENOSPC : 0; });
    const IoResult r = writeEditorFile(path, RichText(QStringLiteral("Neu")), std::nullopt);
    setAtomicWriteHookForTest(nullptr);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.failureText().contains(QStringLiteral("Speicherplatz"))) << r.failureText().toStdString();
    // Compared byte by byte, so even a partly written or rewritten file would be noticed.
    EXPECT_EQ(fileBytes(path), editorfixtures::macTextEditRtf());
}

TEST(EditorPlaceholders, GroupsInTheirOrderAndWhatAnEntryInserts)
{
    const std::vector<PlaceholderGroup>& groups = placeholderGroups();
    // Names, order and entry counts are fixed here; adding or removing a placeholder means
    // changing the number of its group.
    const std::vector<std::pair<QString, int>> expected = {
        {"Allgemein", 31}, {"Buchungen", 17}, {"Konten/Gruppen", 26}, {"E/Ü-Berechnung/Bilanz", 18},
        {"Personen", 78},  {"Artikel", 54},   {"Fakturierung", 71}};
    // Has to stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(groups.size(), expected.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].name, expected[i].first);
        EXPECT_EQ(groups[i].entries.size(), expected[i].second) << groups[i].name.toStdString();
        for (const QString& e : groups[i].entries) {
            // Every entry says what it stands for; a heading says it in itself.
            if (e.startsWith(QLatin1Char('<'))) EXPECT_TRUE(e.contains(QLatin1Char('\t'))) << e.toStdString();
            else EXPECT_TRUE(e.startsWith(QLatin1Char('*'))) << e.toStdString();
        }
    }
    EXPECT_EQ(groups[4].entries.first(), QStringLiteral("<KNUMMER>\tKunden- oder Lieferantennummer"));
    // An entry inserts its first placeholder, not everything before the tab: from "<KNAME1>
    // <K2NAME1> <K3NAME1>" just "<KNAME1>" remains. Quotes and the xx.x pattern inside the
    // brackets are kept, and a heading inserts nothing.
    const struct {
        const char* entry;
        const char* inserted;
    } inserts[] = {
        {"<KNAME1>\tErste Namenszeile", "<KNAME1>"},
        {"<KNAME1> <K2NAME1> <K3NAME1>\tErste Namenszeile dreier Personen", "<KNAME1>"},
        {"<\"xxxxxxx\">\tFester Text", "<\"xxxxxxx\">"},
        {"<BORDERTOP=xx.x>\tOberer Rand", "<BORDERTOP=xx.x>"},
        {"*--- Lieferadresse ---", ""},
    };
    for (const auto& i : inserts) EXPECT_EQ(placeholderInsertText(QString::fromUtf8(i.entry)), QString::fromUtf8(i.inserted));
}

TEST_F(EditorFileTest, ARecordTakesItsTextOnlyWhileItIsThere)
{
    Dict layout = linkedRecord(5, "Standard");
    Array kinds;
    // The store works on these same dictionaries, so the test can look into kinds and layout after
    // a call instead of fetching the record again.
    for (int k = 0; k < 3; ++k) kinds.append(Value(Dict{{KEY("Name"), Value(QStringLiteral("Art %1").arg(k))}}));
    layout.set(KEY("ArtArray"), Value(kinds));
    DictStore store(QStringLiteral("FormularFormat"), Array{Value(linkedRecord(3, "Andere")), Value(layout)});
    // Cleared first, so that the flag found set further down comes from takeText().
    store.setListChanged(false);
    const RichText text = editorfixtures::formText();

    // The target names its place by the record's Link and the index in ArtArray: record 5, second
    // kind. Without an index, as further down, the text goes into the record itself.
    RecordTextTarget kind1(store, 5, 1);
    ASSERT_TRUE(kind1.takeText(text));
    EXPECT_EQ(dicAttributedString(kinds.at(1).toDict(), KEY("Text")), text);
    EXPECT_FALSE(kinds.at(0).toDict().contains(KEY("Text")));
    EXPECT_FALSE(store.dict(0).contains(KEY("ArtArray"))) << "no other layout receives it";
    EXPECT_TRUE(store.listChanged());

    RecordTextTarget record(store, 5);
    ASSERT_TRUE(record.takeText(RichText(QStringLiteral("Notiz"))));
    EXPECT_EQ(dicAttributedString(layout, KEY("Text")).text(), QStringLiteral("Notiz"));
    ASSERT_TRUE(record.takeText(RichText()));
    EXPECT_FALSE(layout.contains(KEY("Text"))) << "an empty text removes the key";

    int taken = 0;
    // Three places that do not exist: kind 3 where the indexes end at 2, a Link 7 that is not in
    // the list, and Link 0.
    for (RecordTextTarget refused : {RecordTextTarget(store, 5, 3), RecordTextTarget(store, 7, 0), RecordTextTarget(store, 0)})
        EXPECT_FALSE(refused.takeText(text));
    RecordTextTarget withWindow(store, 5, 2, [&taken] { ++taken; });
    // The callback runs on textTaken(), without a text having been handed over before.
    withWindow.textTaken();
    EXPECT_EQ(taken, 1);
    // Position 1 holds the layout with Link 5. kind1 was made while it existed and must look it up
    // again on each call.
    store.removeAt(1);
    EXPECT_FALSE(kind1.takeText(text)) << "a layout deleted meanwhile receives nothing";
}
