#include "core/values/Values.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// A value holds a text or data as Qt's shared block, as characters Qt does not
// own, or as a copy when the characters do not start at the block's start.
// Each must read back as the text it was made from, share what Qt shares and
// give the block back exactly once.

namespace {
struct TextCase {
    const char* name;
    QString text;
};

std::vector<TextCase> textCases()
{
    static const char16_t literal[] = u"Rechnung";
    QString trimmedFront = QStringLiteral("Vorsatz Kunde 4711");
    trimmedFront.remove(0, 8);  // Qt moves the start within the block
    QString grown;
    for (int i = 0; i < 100; ++i) grown += QChar(u'a' + i % 26);  // spare room at the end
    QString prepended = QStringLiteral("Ende");
    prepended.prepend(QStringLiteral("Anfang "));
    return {
        {"null", QString()},
        {"empty", QStringLiteral("")},
        {"literal", QStringLiteral("Müller & Söhne")},
        {"raw", QString::fromRawData(reinterpret_cast<const QChar*>(literal), 8)},
        {"owned", QString::fromUtf8("Straße 1")},
        {"trimmed at the front", trimmedFront},
        {"grown", grown},
        {"prepended", prepended},
        {"outside the first plane", QString::fromUtf8("Zeichen \xF0\x9F\x98\x80")},
    };
}
} // namespace

TEST(ValueTextForms, EveryKindOfQStringReadsBackAsItWas)
{
    for (const TextCase& c : textCases()) {
        SCOPED_TRACE(c.name);
        const QString original = c.text;
        Value v(c.text);
        EXPECT_EQ(v.toText(), original);
        EXPECT_EQ(v.toText().isNull(), original.isNull());
        EXPECT_EQ(v.toText().size(), original.size());

        Value moved(QString(c.text));
        EXPECT_EQ(moved.toText(), original);

        const Value copy = v;  // NOLINT(performance-unnecessary-copy-initialization): what is tested
        EXPECT_EQ(copy.toText(), original);
        EXPECT_EQ(copy, v);
        Value assigned;
        assigned = copy;
        EXPECT_EQ(assigned.toText(), original);
        Value relocated(std::move(assigned));
        EXPECT_TRUE(assigned.isNull());  // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(relocated.toText(), original);
        EXPECT_EQ(Value(original + QStringLiteral("x")) == v, false);
    }
}

TEST(ValueTextForms, CopiesShareTheBlockAndTheLastHolderGivesItBack)
{
    QString text = QString::fromUtf8("geteilter Text");
    const QChar* chars = text.constData();
    {
        Value a(text);
        Value b = a;  // NOLINT(performance-unnecessary-copy-initialization): what is tested
        EXPECT_EQ(a.toText().constData(), chars) << "the value keeps Qt's block, not a copy";
        EXPECT_EQ(b.toText().constData(), chars);
        EXPECT_FALSE(text.isDetached()) << "the values hold the block too";
        text.clear();
        EXPECT_EQ(b.toText(), QStringLiteral("geteilter Text"));
        a = Value();
        QString back = b.toText();
        b = Value();
        EXPECT_TRUE(back.isDetached()) << "only the text taken out still holds it";
        back[0] = QLatin1Char('G');  // writes in place: nobody else holds the block
        EXPECT_EQ(back.constData(), chars);
    }
    // A text that was changed after it was taken out leaves the value as it was.
    Value v(QString::fromUtf8("Angebot"));
    QString out = v.toText();
    out.append(QStringLiteral(" 12"));
    EXPECT_EQ(v.toText(), QStringLiteral("Angebot"));
}

TEST(ValueTextForms, DataAndColoursReadBackAndCopy)
{
    QByteArray trimmed("\x01\x02\x03\x04\x05\x00\x07", 7);
    trimmed.remove(0, 2);
    static const char rawBytes[] = {'\x10', '\0', '\x20'};
    const std::vector<QByteArray> cases = {
        QByteArray(), QByteArray(""), QByteArray("Bild", 4), trimmed, QByteArray::fromRawData(rawBytes, 3),
        QByteArray(100000, '\xAB'),
    };
    for (const QByteArray& data : cases) {
        const Value v(data);
        const Value copy = v;  // NOLINT(performance-unnecessary-copy-initialization): what is tested
        EXPECT_EQ(copy.toData(), data);
        EXPECT_EQ(copy.toData().isNull(), data.isNull());
        EXPECT_EQ(copy, v);
        EXPECT_NE(Value(data + "x"), v);
    }
    EXPECT_NE(Value(QByteArray("ab")), Value(QStringLiteral("ab"))) << "data is no text";

    const Color red{1, 0, 0, 0.5f};
    Value c(red);
    const Value copy = c;  // NOLINT(performance-unnecessary-copy-initialization): what is tested
    c = Value(Color{0, 0, 1, 1});
    EXPECT_EQ(copy.toColor(), red) << "a copy keeps its own colour";
    EXPECT_EQ(c.toColor(), (Color{0, 0, 1, 1}));
    EXPECT_NE(c, copy);
    EXPECT_EQ(Value(red), copy);
}

TEST(ValueTextForms, TextsInContainersSurviveTheirGrowth)
{
    // A vector that grows relocates its values byte by byte.
    Array a;
    for (int i = 0; i < 1000; ++i) a.append(Value(QString::number(i) + QStringLiteral(" Stück")));
    Dict d;
    for (int i = 0; i < 200; ++i) d.set(Key(QStringLiteral("Feld%1").arg(i)), a.at(i));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.at(i).toText(), QString::number(i) + QStringLiteral(" Stück"));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(d.value(Key(QStringLiteral("Feld%1").arg(i))).toText(), a.at(i).toText());
    a.removeAt(0);
    a.insert(5, Value(QStringLiteral("eingefügt")));
    EXPECT_EQ(a.at(0).toText(), QStringLiteral("1 Stück"));
    EXPECT_EQ(a.at(5).toText(), QStringLiteral("eingefügt"));
    EXPECT_EQ(a.at(6).toText(), QStringLiteral("6 Stück"));
}
