/*
 * Makes formatted sample text for the rich text benchmarks. Generated persons become a letter of
 * styled runs, each person giving a heading, a tabbed line and a note. For RTF of a wanted size, a
 * letter somewhat too long is written out, then shortened and written again until it fits.
 */
#include "LargeCompany.h"

#include "contacts/functions/PersonAddress.h"
#include "core/access/RecordAccess.h"
#include "core/richtext/RtfWriter.h"
#include "core/richtext/TextAttributes.h"

namespace bench {
namespace {
Dict runAttributes(const char* font, double size, const Color* color = nullptr, const ParagraphFormat* para = nullptr)
{
    Dict d;
    d.set(textattr::font(), fontValue(FontChoice{QString::fromLatin1(font), size, std::nullopt}));
    if (color) d.set(textattr::color(), Value(*color));
    if (para) d.set(textattr::paragraph(), paragraphValue(*para));
    return d;
}
} // namespace

RichText makeCustomerLetterText(int persons, uint32_t seed)
{
    const Array people = makePersons(persons, seed);
    ParagraphFormat columns;
    // The customer number stands at the margin; the three stops take the street, the town and the
    // amount, the last aligned at its decimal comma.
    columns.tabs = {{28.35, AlignLeft}, {226.8, AlignLeft}, {425.2, AlignRight, decimalTabTerminators()}};
    ParagraphFormat heading;
    heading.paragraphSpacingBefore = 12;
    const Color blue{0.1f, 0.2f, 0.6f, 1.0f};
    const Dict head = runAttributes("Helvetica-Bold", 14, nullptr, &heading);
    const Dict number = runAttributes("Helvetica", 10, &blue, &columns);
    const Dict body = runAttributes("Helvetica", 10, nullptr, &columns);
    const Dict note = runAttributes("Times-Italic", 11);
    RichText t;
    for (const Value& v : people) {
        const Dict p = v.toDict();
        t.append(persAdrName1Disp(p, 0) + QLatin1Char('\n'), head);
        // No line end follows the number, so this run and the next form one paragraph and both
        // carry the same tab stops.
        t.append(dicString(p, KEY("Nr")) + QLatin1Char('\t'), number);
        t.append(persAdrStrasse(p, 0) + QLatin1Char('\t') + persAdrPlzOrt(p, 0) + QLatin1Char('\t')
                     + QString::number(dicLong(p, KEY("Umsatz")) / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))
                     + QLatin1Char('\n'),
                 body);
        t.append(QStringLiteral("Vielen Dank für Ihren Auftrag. Die Lieferung erfolgt frei Haus; zahlbar "
                                "innerhalb von 14 Tagen ohne Abzug.\n"),
                 note);
    }
    return t;
}

QByteArray makeLargeRtf(qsizetype bytes, uint32_t seed)
{
    // About 330 bytes of RTF per person: enough of them, then cut at a paragraph.
    const int persons = int(bytes / 300) + 1;
    RichText t = makeCustomerLetterText(persons, seed);
    QByteArray rtf = writeRtf(t);
    while (rtf.size() > bytes && t.length() > 0) {
        // Scales the text by how far the RTF is over: 1000 characters giving 2000 bytes against a
        // limit of 1500 keep 750. The cut then moves back to the last line end, and as markup is
        // not spread evenly, the result is measured again.
        const int keep = int(int64_t(t.length()) * bytes / rtf.size());
        const int cut = int(t.text().lastIndexOf(QLatin1Char('\n'), keep - 1));
        // With no line end left to cut at, the text is returned as it is, even above the limit.
        if (cut <= 0) break;
        t = richTextMid(t, 0, cut + 1);
        rtf = writeRtf(t);
    }
    return rtf;
}

} // namespace bench
