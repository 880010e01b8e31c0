/*
 * Drives the log functions and reads the resulting bytes of Protokoll.txt back from the fixture's
 * data folder. Messages reach the file once useDataFolder has named a folder; after closeProtocol
 * the next log call opens the file again and adds a new open line. Trimming is tested twice:
 * directly on a file built to an exact size, and through closeProtocol. The switches in g are
 * shared state, so a test sets them before the log call they are meant for.
 */
#include "core/state/Globals.h"
#include "core/messages/Protocol.h"
#include "support/Fakes.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

class ProtocolLog : public GlobalsFixture {
protected:
    // A file that cannot be opened gives an empty array, so this may be called when no protocol
    // exists.
    QByteArray fileBytes()
    {
        QFile f(dataFolder() + "Protokoll.txt");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ProtocolLog, NewFileStartsWithMarkAndOpenLine)
{
    useDataFolder(dataFolder());
    logInfo("erste Zeile");
    QByteArray b = fileBytes();
    ASSERT_TRUE(b.startsWith("\xEF\xBB\xBF* * * * * * * * Open protocol * * * * * * * *\n"));
    QList<QByteArray> lines = b.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("Tavolin2 26.5")) << "system line follows";
    EXPECT_TRUE(lines[1].endsWith(" / Solo"));
    EXPECT_TRUE(QString::fromUtf8(lines[2]).contains(QRegularExpression(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} erste Zeile$")));

    closeProtocol();
    logInfo("nach dem Sichern");
    b = fileBytes();
    EXPECT_EQ(b.count("Open protocol"), 2) << "each reopening writes the open line again";
    EXPECT_EQ(b.count("\xEF\xBB\xBF"), 1) << "the mark only at the very start";
}

TEST_F(ProtocolLog, DebugLinesNeedProtocolOrDebug)
{
    useDataFolder(dataFolder());
    logMessage("leise");
    logError("Fehler");
    logInfo("Info");
    // logError and logInfo got through with both switches off; logMessage needs one of them, so
    // each is tried alone.
    g.protocol = 1;
    logMessage("laut");
    g.protocol = 0;
    g.debug = 1;
    logMessage("debug");
    QByteArray b = fileBytes();
    EXPECT_FALSE(b.contains("leise"));
    for (const char* s : {"Fehler", "Info", "laut", "debug"}) EXPECT_TRUE(b.contains(s)) << s;
}

TEST_F(ProtocolLog, NoDataFolderNoFile)
{
    logInfo("ohne Ordner");
    EXPECT_TRUE(fileBytes().isEmpty());
}

TEST_F(ProtocolLog, TrimmedWhenLargerThanTheLimit)
{
    const QString path = dataFolder() + "Protokoll.txt";
    // Lines of 99 characters with a two-byte "ä", so bytes and characters differ.
    const QByteArray line = QByteArray(97, 'a') + "\xC3\xA4\n";
    // The limit counts bytes and is inclusive: 1,500,000 stays, one byte more is cut.
    struct Case {
        qint64 size;
        bool trimmed;
    } cases[] = {{1'500'000, false}, {1'500'001, true}, {1'600'000, true}};
    for (const Case& c : cases) {
        QByteArray content = "\xEF\xBB\xBF";
        while (content.size() < c.size) content += line;
        // Truncating may cut a line short, so the last byte is made a line break; the file then
        // has exactly c.size bytes.
        content.truncate(c.size - 1);
        content += '\n';
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        QFile old(dataFolder() + "Protokoll old.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();

        trimProtocolFile(path);
        QByteArray b = fileBytes();
        if (!c.trimmed) {
            EXPECT_EQ(b, content) << c.size;
            EXPECT_TRUE(QFile::exists(old.fileName()));
            continue;
        }
        QString text = QString::fromUtf8(b);
        // The kept part is measured in characters: 10,101 lines of 99 are 999,999 characters but
        // 1,010,100 bytes. The lower bound leaves room for moving the cut on to a line start.
        EXPECT_LE(text.size(), 1'000'000) << c.size;
        EXPECT_GT(text.size(), 999'800) << c.size;
        EXPECT_FALSE(b.startsWith("\xEF\xBB\xBF")) << "written back without the mark";
        EXPECT_TRUE(b.startsWith(line)) << "cut after a line break, at a whole line";
        EXPECT_FALSE(QFile::exists(old.fileName()));
    }
}

TEST_F(ProtocolLog, ClosingTrims)
{
    useDataFolder(dataFolder());
    logInfo("x");
    // Closed first, so that the test can append by itself; logInfo then opens a file already over
    // the limit and the second closeProtocol cuts it.
    closeProtocol();
    QFile f(dataFolder() + "Protokoll.txt");
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(1'600'000, 'b') + "\nletzte\n");
    f.close();
    logInfo("y");
    closeProtocol();
    QByteArray b = fileBytes();
    EXPECT_LT(b.size(), 1'000'100);
    EXPECT_TRUE(b.endsWith(" y\n"));
}
