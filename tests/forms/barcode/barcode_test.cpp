/*
 * Checks the bar code encoder, for Code 128 by reading its symbols back. decode128 turns modules
 * into run widths, widths into symbol values and values into text, so the test compares texts and
 * leaves the choice of code sets to the encoder. The QR test has no decoder and checks shape, one
 * corner module, the refusal of empty input and the cache.
 */
#include "forms/barcode/Barcode.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Bar and space widths of the 107 Code 128 symbols (106 is the stop, 7 elements).
const char* const patterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

// Reads a symbol's modules back: the data, or an error text.
QString decode128(const BarcodeSymbol& s)
{
    std::vector<int> widths;
    // The first module must be dark, so the symbol carries no quiet zone and the widths start with
    // a bar.
    bool dark = s.dark(0, 0);
    if (!dark) return QStringLiteral("starts light");
    int run = 0;
    for (int c = 0; c < s.width; ++c) {
        if (s.dark(0, c) == dark) {
            ++run;
        } else {
            widths.push_back(run);
            run = 1;
            dark = !dark;
        }
    }
    // No colour change follows the last bar, so its run is added here; without it the stop would
    // be one element short.
    widths.push_back(run);
    std::vector<int> values;
    size_t i = 0;
    while (i < widths.size()) {
        // Seven widths left can only be the stop. For "A" in set B the values 104, 33, 34, 106
        // give 3 * 6 + 7 = 25 widths, and at i = 18 seven remain.
        const int n = widths.size() - i == 7 ? 7 : 6;
        QString w;
        for (int k = 0; k < n && i + size_t(k) < widths.size(); ++k) w += QString::number(widths[i + size_t(k)]);
        int v = -1;
        for (int p = 0; p < 107; ++p)
            if (w == QLatin1String(patterns[p])) v = p;
        if (v < 0) return QStringLiteral("unknown pattern ") + w;
        values.push_back(v);
        i += size_t(n);
    }
    if (values.size() < 3 || values.back() != 106) return QStringLiteral("no stop");
    // The start value counts once, each data value times its position: 104 + 33 * 1 = 137, and 137
    // % 103 = 34, the value before the stop.
    int sum = values[0];
    for (size_t k = 1; k + 2 < values.size(); ++k) sum += values[k] * int(k);
    if (sum % 103 != values[values.size() - 2]) return QStringLiteral("wrong check character");
    QString out;
    int set = values[0] - 103;  // 0 A, 1 B, 2 C
    for (size_t k = 1; k + 2 < values.size(); ++k) {
        const int v = values[k];
        // In set C a value is two digits, so 0 must come out as "00". This case comes first
        // because 99 is data in set C but a switch to it in the other sets.
        if (set == 2 && v < 100) out += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        else if (v == 99) set = 2;
        else if (v == 100) set = 1;
        else if (v == 101) set = 0;
        else if (set == 1) out += QChar(v + 32);
        else out += QChar(v < 64 ? v + 32 : v - 64);
    }
    return out;
}

} // namespace

TEST(Barcode, Code128ReadsBackWithACorrectCheckCharacter)
{
    for (const char* text : {"", "A", "ABC", "4006381333931", "Hallo Welt 123", "x~ }{|", "000000", "12345678901234567890a"}) {
        SCOPED_TRACE(text);
        std::optional<BarcodeSymbol> s = encodeBarcode(BarcodeKind::Code128, QByteArray(text));
        if (!*text) {
            EXPECT_FALSE(s.has_value()) << "an empty code is no symbol";
            continue;
        }
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->rows, 1);
        EXPECT_EQ(decode128(*s), QString::fromLatin1(text));
    }
}

TEST(Barcode, QrCode)
{
    std::optional<BarcodeSymbol> s = encodeBarcode(BarcodeKind::QrCode, QStringLiteral("BCD\n002\n1\nSCT\nÜberweisung").toUtf8());
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->rows, s->width);
    // 21 modules a side is the smallest QR code.
    EXPECT_GE(s->width, 21);
    EXPECT_TRUE(s->dark(0, 0)) << "finder pattern";
    EXPECT_FALSE(encodeBarcode(BarcodeKind::QrCode, QByteArray()).has_value());
    EXPECT_EQ(cachedBarcode(BarcodeKind::QrCode, "x"), cachedBarcode(BarcodeKind::QrCode, "x"));
}
