/*
 * Builds a Datanorm price list in memory: a V header, an A and a B record for each article, a P
 * record after every tenth, and a closing 0x1A byte. One generator started from the seed makes the
 * random choices, while the article numbers simply count up from the first one.
 */
#include "LargeCompany.h"

#include <random>

namespace bench {

QByteArray makeLargeCompanyDatanorm(int count, int firstNr, uint32_t seed)
{
    std::mt19937 rng(seed);
    // The umlauts are single bytes of the DOS code page, not UTF-8. The literals are split because
    // \x would otherwise take the b or e after it as further hex digits.
    static const char* const words[] = {"Schraube", "Mutter", "D\x81" "bel", "Winkel", "Rohr", "Schlauch", "Kabel",
                                        "Gr\x94\xE1" "e", "Stahl", "verzinkt", "Messing", "Kunststoff"};
    static const char* const units[] = {"Stk", "m", "kg", "Pak"};
    auto pick = [&](auto& list) { return list[rng() % std::size(list)]; };
    QByteArray out;
    out.reserve(qsizetype(count) * 110);
    out += "V;050;Gro\xE1handel Preisdatei;EUR\r\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray nr = QByteArray::number(firstNr + i);
        const int cents = int(50 + rng() % 500000);
        out += "A;N;" + nr + ";00;" + pick(words) + ' ' + QByteArray::number(int(rng() % 100)) + ';' + pick(words) + ';' +
               (rng() % 4 == 0 ? '2' : '1') + ';' + char('0' + rng() % 4) + ';' + pick(units) + ';' +
               QByteArray::number(cents) + ";;\r\n";
        out += "B;N;" + nr + ";;" + QByteArray::number(4000000000000LL + firstNr + i) + "\r\n";
        // A price record for every tenth article: its purchase price, the sale price of the one before.
        if (i % 10 == 9)
            out += "P;N;" + nr + ";2;" + QByteArray::number(cents / 2) + ";;;;;;;" + QByteArray::number(firstNr + i - 1) +
                   ";1;" + QByteArray::number(cents) + ";;;;;;\r\n";
    }
    out += '\x1A';
    return out;
}

} // namespace bench
