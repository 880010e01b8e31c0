#include "framework/list/TypeAhead.h"
#include "framework/list/DragPayload.h"

#include <gtest/gtest.h>

TEST(TypeAheadTest, KeysChangeTheSearchTextOrTheFont)
{
    struct Case {
        const char* field;
        char16_t key;
        bool command;
        const char* search;
        int font;
    };
    const Case cases[] = {
        {"Mül", u'l', false, "Müll", 0},
        {"", u'a', false, "a", 0},
        {"ab", 8, false, "a", 0},
        {"a", 8, false, "", 0},    // one character: empty
        {"", 127, false, "", 0},   // empty stays empty
        {"ab", 127, true, "a", 0}, // Command-Delete takes a character back too
        {"ab", u'+', true, "ab", 1},
        {"ab", u'-', true, "ab", -1},
        {"ab", u'+', false, "ab+", 0},
    };
    for (const Case& c : cases) {
        const TypeAheadStep s = typeAheadStep(QString::fromUtf8(c.field), c.key, c.command);
        EXPECT_EQ(s.search, QString::fromUtf8(c.search)) << c.field << " " << int(c.key);
        EXPECT_EQ(s.fontDelta, c.font);
    }
}

TEST(DragPayloadTest, LinksTravelAndAnythingElseIsRefused)
{
    const std::vector<Link> links = {3, 0x02000001, 7};
    const QByteArray data = encodeRecordDrag(links);
    EXPECT_EQ(decodeRecordDrag(data), links);
    EXPECT_EQ(decodeRecordDrag(encodeRecordDrag({})), std::vector<Link>());
    EXPECT_FALSE(decodeRecordDrag(data.left(data.size() - 1)));  // cut short
    EXPECT_FALSE(decodeRecordDrag(data + "x"));                  // too long
    QByteArray hostile = data;
    hostile[4] = char(0xFF), hostile[5] = char(0xFF), hostile[6] = char(0xFF), hostile[7] = char(0x7F);
    EXPECT_FALSE(decodeRecordDrag(hostile));                     // a count the data cannot hold
    EXPECT_FALSE(decodeRecordDrag(QByteArray("bplist00")));
    EXPECT_NE(recordDragType(QStringLiteral("Person")), recordDragType(QStringLiteral("Artikel")));
}
