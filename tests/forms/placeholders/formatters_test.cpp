/*
 * Calls the argument parsers and value formatters directly, without a form run. Each check builds
 * a Call on a piece of line text, passes its PlaceholderCall to a parser or put function, and
 * reads the text and the number of consumed characters back from it. Positions, centring, pictures
 * and barcodes travel through the shared tavo and lay instead, so the tests clear those between
 * calls where an old value could pass for a new one.
 */
#include "forms/FormsTestSupport.h"

#include "forms/placeholders/FieldArgs.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NumberTexts.h"
#include "forms/text/PreparedFormText.h"

#include <gtest/gtest.h>

namespace {

// A call on "<N" followed by the arguments, the name being "N".
struct Call {
    // The members are built in the order of their declaration, so text is ready when call takes
    // pointers into its buffers. Those pointers are valid only as long as this object lives, and a
    // copy would still point into the original.
    explicit Call(const QString& args) : text(formText(QStringLiteral("<N") + args))
    {
        call.bytes = {text.upperBytes().constData(), text.length()};
        call.source = text.plain().constData();
        // Counts the "<" as well as the "N", so the arguments begin at offset 2, the start the
        // tests pass to the parsers.
        call.nameLength = 2;
    }
    PreparedFormText text;
    PlaceholderCall call;
};

class Formatters : public FormsFixture {};

} // namespace

TEST_F(Formatters, ArgumentsOfPositionAndFormat)
{
    struct Case {
        const char* args;
        int column, format, count;
        char letter;
        double x, y;
        bool centred;
    };
    // The count covers what is read before the ">", so ",62>" gives 3. A right-aligned column is
    // stored as a negative number, and a centred one stays positive with lay.centred set. Letters
    // work in either case. X and Y leave the column alone and set the item's position. Text after
    // a column number is skipped but counted, as in ",14 und mehr>" with 12. An oversized number
    // stops at 100000 instead of overflowing.
    const Case cases[] = {
        {">", columnFlowing, formatNone, 0, 0, -1, -1, false},
        {",62>", 62, formatNone, 3, 0, -1, -1, false},
        {",L62>", 62, formatNone, 4, 0, -1, -1, false},
        {",R62>", -62, formatNone, 4, 0, -1, -1, false},
        {",C40>", 40, formatNone, 4, 0, -1, -1, true},
        {",r62,e>", -62, formatE, 6, 'E', -1, -1, false},
        {",,D>", columnFlowing, formatD, 3, 'D', -1, -1, false},
        {",,I>", columnFlowing, formatI, 3, 'I', -1, -1, false},
        {",,W>", columnFlowing, formatW, 3, 'W', -1, -1, false},
        {",,L>", columnFlowing, formatL, 3, 'L', -1, -1, false},
        {",,2>", columnFlowing, 2, 3, 0, -1, -1, false},
        {",,Q>", columnFlowing, 0, 3, 0, -1, -1, false},  // another letter reads as 0
        {",X12.5>", columnFlowing, formatNone, 6, 0, 12.5, -1, false},
        {",X12,Y30.25,E>", columnFlowing, formatE, 13, 'E', 12, 30.25, false},
        {",14,3,9>", 14, 3, 5, 0, -1, -1, false},
        {",14 und mehr>", 14, formatNone, 12, 0, -1, -1, false},
        {",R62", -62, formatNone, 4, 0, -1, -1, false},   // the line ends: parsing stops there
        {",X", columnFlowing, formatNone, 2, 0, -1, -1, false},
        {",,", columnFlowing, 0, 2, 0, -1, -1, false},
        {",99999999999999999999>", 100000, formatNone, 21, 0, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Call k(QString::fromUtf8(c.args));
        // These belong to the whole fixture and not to the Call, so a position or centring from an
        // earlier case could otherwise carry over.
        tavo.itemX = tavo.itemY = -1;
        lay.centred = false;
        EXPECT_EQ(parseFieldArgs(k.call, 2), c.count);
        EXPECT_EQ(k.call.column, c.column);
        EXPECT_EQ(k.call.format, c.format);
        EXPECT_EQ(k.call.formatLetter, c.letter);
        EXPECT_EQ(tavo.itemX, c.x);
        EXPECT_EQ(tavo.itemY, c.y);
        EXPECT_EQ(lay.centred, c.centred);
    }
}

TEST_F(Formatters, SettingValues)
{
    Call a(QStringLiteral("30.5>rest"));
    EXPECT_EQ(parseSettingValue(a.call, 2), 30.5);
    // Consumed counts from the "<" and includes the ">": 2 for "<N", 4 for "30.5" and 1 for the
    // bracket. Without a bracket, "12" gives 2 + 2 = 4.
    EXPECT_EQ(a.call.consumed, 7);
    Call b(QStringLiteral("12"));  // no ">" before the line ends
    EXPECT_EQ(parseSettingValue(b.call, 2), 12);
    EXPECT_EQ(b.call.consumed, 4);
}

// Numbers print exactly: no exponent, no six-digit limit, decimals cut as asked.
TEST_F(Formatters, NumberFormats)
{
    struct Case {
        const char* name;
        std::function<void(PlaceholderCall&)> put;
        const char* args;
        const char* text;
    };
    // Halves round away from zero: 12,35 to one decimal is 12,4 and -1,5 to none is -2. Even
    // 2.675, which a double holds slightly too small, gives 2,68. putHundredths does not group
    // thousands, while putNumber and putAmountEx do. The last argument of putAmountEx says whether
    // the amount is in Euro; if not, 108,00 is divided by 1.08. For text the format is a maximum
    // length, and the codes for D and W cut too, to 2 and 4 characters.
    const Case cases[] = {
        {"hundredths", [](auto& c) { putHundredths(c, 1234567); }, ">", "12345,67"},
        {"hundredths of a million", [](auto& c) { putHundredths(c, 100000000); }, ">", "1000000"},
        {"hundredths negative", [](auto& c) { putHundredths(c, -5); }, ">", "-0,05"},
        {"hundredths, 1 decimal", [](auto& c) { putHundredths(c, 1235); }, ",,1>", "12,4"},
        {"hundredths, 0 decimals", [](auto& c) { putHundredths(c, -150); }, ",,0>", "-2"},
        {"hundredths, 4 decimals", [](auto& c) { putHundredths(c, 1235); }, ",,4>", "12,3500"},
        {"hundredths L of 0", [](auto& c) { putHundredths(c, 0); }, ",,L>", ""},
        {"hundredths L", [](auto& c) { putHundredths(c, 250); }, ",,L>", "2,5"},
        {"hundredths suppressed", [](auto& c) { putHundredths(c, 250, true); }, ">", ""},
        {"number", [](auto& c) { putNumber(c, 1234.5); }, ">", "1.234,5"},
        {"number of a million", [](auto& c) { putNumber(c, 1e6); }, ">", "1.000.000"},
        {"number with three decimals at most", [](auto& c) { putNumber(c, 0.12345); }, ">", "0,123"},
        {"number, 2 decimals", [](auto& c) { putNumber(c, 1234.5); }, ",,2>", "1.234,50"},
        {"number, 2 decimals rounded", [](auto& c) { putNumber(c, 2.675); }, ",,2>", "2,68"},
        {"number, 0 decimals", [](auto& c) { putNumber(c, 1234.5); }, ",,0>", "1.235"},
        {"number negative", [](auto& c) { putNumber(c, -0.5); }, ",,0>", "-1"},
        {"number tiny", [](auto& c) { putNumber(c, 1e-20); }, ">", "0"},
        {"integer", [](auto& c) { putInteger(c, -42); }, ">", "-42"},
        {"integer padded", [](auto& c) {
             // The width is a global setting that pads with zeros on the left. It goes back to 0
             // straight away, or later integers would be padded as well.
             putIntegerWidth = 4;
             putInteger(c, 480);
             putIntegerWidth = 0;
         }, ">", "0480"},
        {"amount", [](auto& c) { putAmountEx(c, 123450, true); }, ">", "1.234,50"},
        {"amount W", [](auto& c) { putAmountEx(c, 123450, true); }, ",,W>", " - Eins - Zwei - Drei - Vier -"},
        {"amount D, factor 1.08", [](auto& c) { putAmountEx(c, 10000, true); }, ",,D>", "108,00"},
        {"amount E", [](auto& c) { putAmountEx(c, 10000, true); }, ",,E>", "100,00"},
        {"amount of the other currency shown in Euro", [](auto& c) { putAmountEx(c, 10800, false); }, ">", "100,00"},
        {"amount negative", [](auto& c) { putAmountEx(c, -123456789, true); }, ">", "-1.234.567,89"},
        {"text cut", [](auto& c) { putText(c, QStringLiteral("Zeile 1\nZeile 2")); }, ",,9>", "Zeile 1|Z"},
        {"text lines", [](auto& c) { putText(c, QStringLiteral("a\r\nb")); }, ">", "a||b"},
        {"text cut by D", [](auto& c) { putText(c, QStringLiteral("Zeile")); }, ",,D>", "Ze"},
        {"text cut by W", [](auto& c) { putText(c, QStringLiteral("Zeile")); }, ",,W>", "Zeil"},
        {"text not cut by L", [](auto& c) { putText(c, QStringLiteral("Zeile")); }, ",,L>", "Zeile"},
        {"text cut to nothing", [](auto& c) { putText(c, QStringLiteral("Zeile")); }, ",,0>", ""},
    };
    // The factor and the currency mode must be set before the cases run, since the amounts shown
    // in the other currency depend on them: 100,00 * 1.08 = 108,00.
    prefSetDouble(KEY("EuroFaktor"), 1.08);
    lay.currencyMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call k(QString::fromUtf8(c.args));
        c.put(k.call);
        EXPECT_EQ(k.call.result, QString::fromUtf8(c.text));
        // The whole placeholder must be consumed even when the result is empty or cut, so that
        // none of its characters remain to be printed as text.
        EXPECT_EQ(k.call.consumed, k.text.length());
    }
}

TEST_F(Formatters, WordsAndHouseNumbers)
{
    // Zero still gives a word, and a minus sign becomes a word of its own before the digits.
    EXPECT_EQ(digitsToWords(123), QStringLiteral(" - Eins - Zwei - Drei -"));
    EXPECT_EQ(digitsToWords(0), QStringLiteral(" - Null -"));
    EXPECT_EQ(digitsToWords(-45), QStringLiteral(" - Minus - Vier - Fünf -"));
    EXPECT_EQ(splitHouseNumber(QStringLiteral("Hauptstraße 12")), QStringLiteral("12"));
    EXPECT_EQ(splitHouseNumber(QStringLiteral("Am Markt 3a")), QStringLiteral("3a"));
    // A street without a number gives a null string, which isNull() tells apart from a merely
    // empty one.
    EXPECT_TRUE(splitHouseNumber(QStringLiteral("Am Markt")).isNull());
    EXPECT_TRUE(splitHouseNumber(QString()).isNull());
    EXPECT_EQ(fixedHundredthsText(-1, 1), QStringLiteral("0,0")) << "no minus before a zero";
    // Rounding to three decimals carries through all the digits, and the dots must be placed after
    // it: 999999.9996 gains a digit and with it another group.
    EXPECT_EQ(groupedDecimalText(999999.9996, 3), QStringLiteral("1.000.000,000"));
}

TEST_F(Formatters, BigPicturesAreBounded)
{
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(Qt::red);
    Call k(QStringLiteral(",,99999>"));
    putImage(k.call, pic);
    ASSERT_TRUE(lay.itemOverride.has_value());
    const auto a = attachmentOf(attributesAt(*lay.itemOverride, 0));
    ASSERT_TRUE(a.has_value());
    // The requested 99999 mm is held to 500 mm. The height follows the picture's 40 to 20
    // proportions and becomes 250 mm, and 2.8346457 converts millimetres to points.
    EXPECT_NEAR(a->size.width(), 500 * 2.8346457, 1e-6);
    EXPECT_NEAR(a->size.height(), 250 * 2.8346457, 1e-6);
    // Cleared so that the next check cannot read the picture of this one.
    lay.itemOverride.reset();
    Call d(QStringLiteral(">"));
    putImage(d.call, pic);
    EXPECT_NEAR(attachmentOf(attributesAt(*lay.itemOverride, 0))->size.width(), 20 * 2.8346457, 1e-6) << "20 mm without a format";
}

TEST_F(Formatters, Code128ItemAndItsPlainText)
{
    Call k(QStringLiteral(">"));
    putBarcode128(k.call, QStringLiteral("4006381333931"));
    // The digits remain in the result as plain text, while the barcode itself is an attachment in
    // lay.itemOverride.
    EXPECT_EQ(k.call.result, QStringLiteral("4006381333931"));
    ASSERT_TRUE(lay.itemOverride.has_value());
    const auto a = attachmentOf(attributesAt(*lay.itemOverride, 0));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->kind, AttachmentKind::Code128);
    EXPECT_EQ(a->data, QByteArray("4006381333931"));
    EXPECT_EQ(a->size.height(), barcodeHeight);
    lay.itemOverride.reset();

    // Characters a Code 128 of this kind cannot hold are left out, with one message per run.
    Call u(QStringLiteral(">"));
    // Announced before the call, because the message appears while putBarcode128 is running. This
    // one announcement covers both calls that follow.
    prompts.expectMessage();
    putBarcode128(u.call, QStringLiteral("Aä1"));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Barcode128-Zeichen nicht darstellbar"));
    EXPECT_EQ(attachmentOf(attributesAt(*lay.itemOverride, 0))->data, QByteArray("A1"));
    Call again(QStringLiteral(">"));
    putBarcode128(again.call, QStringLiteral("ö"));  // no second box in the same run
}
