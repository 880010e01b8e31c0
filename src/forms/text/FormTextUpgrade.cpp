/*
 * Rewrites known old passages of a form text and appends missing lines, working on a deep copy so
 * that the caller's text stays as it was. A second pass finds nothing more to do, because each
 * step looks for an old passage or for the absence of a new one.
 */
#include "forms/text/FormTextUpgrade.h"

#include "core/richtext/TextAttributes.h"

namespace {

// Replaces every occurrence of `from` by `to` in the inserted attributes.
void replaceAll(RichText& t, const QString& from, const QString& to, const Dict& attrs)
{
    qsizetype at = t.text().indexOf(from);
    while (at >= 0) {
        RichText out = richTextMid(t, 0, int(at));
        out.append(to, attrs);
        appendRichText(out, richTextMid(t, int(at + from.size()), t.length() - int(at + from.size())));
        t = out;
        // The search goes on behind the inserted text, so a replacement that contained the old
        // passage would not be replaced again.
        at = t.text().indexOf(from, at + to.size());
    }
}

} // namespace

RichText upgradeFormText(const RichText& formText)
{
    RichText t = formText.deepCopy();
    if (t.length() <= 16) return t;
    // Character 16 exists only because of the length check above; its attributes are taken before
    // any replacement.
    const Dict attrs = attributesAt(t, 16);
    static const QString oldHeadings[2] = {
        QStringLiteral("#K<HR>\n#KPos  Artklnr <\"Bezeichnung\",14><\"Menge\",R62><\"E-Preis\",R72><\"G-Preis\",R83>\n#K<HR>"),
        QStringLiteral("#K<HR>\n#KPos  <\"Anz.\",4> <\"Bezeichnung\",8><\"Einzel\",R67><\"Rabatt\",R73><\"Gesamt\",R83>\n#K<HR>"),
    };
    for (const QString& old : oldHeadings) {
        QString renewed = old;
        renewed.replace(QLatin1String("#K"), QLatin1String("#L"));
        replaceAll(t, old, renewed, attrs);
    }
    if (!t.text().contains(QLatin1String("#A5 ")))
        t.append(QStringLiteral("\n#A5 <ATEXT,R71>: <FTEILSUMME,R83>\n#A5 \n"), attrs);
    if (!t.text().contains(QLatin1String("#US")))
        t.append(QStringLiteral("\n#US\n#USDie Lieferung erfolgt ohne Umsatzsteuer. UmSt-ID: <KUMSTID>"), attrs);
    return t;
}
