/*
 * Checks what layoutFaktur makes of small hand-written forms: which sections become rows, in which
 * order and of which kind, and which letterheads the rows carry. A test calls useForm first, then
 * builds a document and passes it to layout(), which leaves the rows in the fixture for kinds(),
 * page counts and the PDF. The literal words after each # section name show which section a row
 * came from. Each call of layout() clears the rows of the one before.
 */
#include "documents/totals/TotalsFixture.h"

#include "documents/totals/FaktLayout.h"
#include "forms/draw/LetterheadFixture.h"
#include "forms/draw/PdfOutput.h"

#include <gtest/gtest.h>

namespace {
class DocumentLayout : public TotalsFixture {
protected:
    // A form layout whose text for every kind is the given one.
    void useForm(const QString& text)
    {
        // The array is indexed by document kind, so it needs an entry for each value below count.
        // With the same text in all of them a test may use whichever kind it needs.
        Array kinds;
        for (int k = 0; k < FaktKind::count; ++k) kinds.append(Value(Dict{{KEY("Text"), Value(formText(text))}}));
        Array formats = docs().formularFormatArray();
        formats.clear();
        formats.append(Value(Dict{{KEY("Link"), Value(1)}, {KEY("Name"), Value("Standard")}, {KEY("ArtArray"), Value(kinds)}}));
    }
    // Trims the texts, so the tests compare words and not column positions. The result must be 0
    // even without a layout, when the message comes back as a row.
    QStringList layout(int index)
    {
        rows.clear();
        EXPECT_EQ(layoutFaktur(docs(), index, rows, false), 0);
        QStringList out;
        for (const QString& t : rowTexts(rows)) out << t.trimmed();
        return out;
    }
    // The kinds in row order, so each one matches the text at the same place in what layout()
    // returned.
    std::vector<int> kinds() const
    {
        std::vector<int> out;
        for (const LayoutRow& r : rows.rows) out.push_back(r.kind);
        return out;
    }
};
} // namespace

TEST_F(DocumentLayout, TheWholeDocumentInItsOrder)
{
    // #OZ and #Z print when a document has no upper or lower text of its own. This document has
    // only a lower one, so "ohne Oben" is expected and "ohne Unten" is not.
    useForm(QStringLiteral("#K Kopf\n#OZ ohne Oben\n#L Pos Menge Preis\n#A1 L <TGES>\n#A4 X\n#B1 B1\n#B2 B2\n#B3 B3\n#B4 V\n#US steuerfrei\n"
                           "#Z ohne Unten\n#ZA Zahlart\n"));
    Array z = pers->zahlarten().data();
    // UxZeile names the form section printed for this payment method, here #ZA. The document
    // refers to the method by link 960.
    z.append(Value(Dict{{KEY("Link"), Value(960)}, {KEY("UxZeile"), Value("#ZA")}}));
    pers->zahlarten().reset();
    Dict p = addPerson("Ausland");
    // The customer's exemption from VAT is what brings the #US row after the totals.
    dicSetBool(p, KEY("NoMwst"), true);
    dicSetString(p, KEY("UmstId"), "ATU1234");
    const Dict a = article("A", 0);
    Dict withText = line(a, 100, 500);
    RichText t;
    t.append(QStringLiteral("Zeilentext"), Dict());
    withText.set(KEY("FormArtklText"), Value(t));
    // 2 × 1.00 and 1 × 5.00 give the line totals 200 and 500 and the sum 700.
    const int i = doc(FaktKind::rechnung, {line(a, 200, 100), withText});
    rec(i).fPersLink = int32_t(linkOf(p));
    rec(i).fZahlartLink = 960;
    RichText lower;
    lower.append(QStringLiteral("Danke für Ihren Auftrag."), Dict());
    docs().dict(i).set(KEY("FaktZusatzText"), Value(lower));
    // Info is filled as well, yet none of the expected rows comes from it.
    docs().dict(i).set(KEY("Info"), Value(t));

    EXPECT_EQ(rowsText(layout(i)), rowsText(QStringList({"Kopf", "ohne Oben", "Pos Menge Preis", "L 200", "L 500",
                                                         "X" /* the line text's row; its text needs the document family */, "B1", "B2", "B3", "V", "steuerfrei",
                                                         "Danke für Ihren Auftrag.", "Zahlart"})));
    // 62 stands for the two article lines, 63 for the line text, 68 for the first totals row, 70
    // and 69 for the upper and lower text, and 61 for the rest.
    EXPECT_EQ(kinds(), (std::vector<int>{61, 70, 61, 62, 62, 63, 68, 61, 61, 61, 61, 69, 61}));
    EXPECT_EQ(rec(i).fSum_brutto, 700);
    EXPECT_EQ(recordContext.f_pos, -1) << "the context is cleared after the pass";
}

TEST_F(DocumentLayout, LettersHaveNoLinesAndAnEmptyFormSaysSo)
{
    useForm(QStringLiteral("#K Brief\n#A1 L <TGES>\n#B1 B1\n"));
    // The letter gets a line and the form has #A1 and #B1, so the test shows that both are left
    // out because of the kind.
    const int letter = doc(FaktKind::brief, {line(article("A", 0), 100, 100)});
    EXPECT_EQ(rowsText(layout(letter)), rowsText(QStringList({"Brief"})));
    docs().formularFormatArray().clear();
    EXPECT_EQ(rowsText(layout(letter)), rowsText(QStringList({"Das Format ist leer!"})));
}

TEST_F(DocumentLayout, AFormThatPrintsThePageCountIsLaidOutTwice)
{
    // The count stands in the first row, which is laid out before the number of pages is known.
    useForm(QStringLiteral("#K Seiten <SEITEN>\n#A1 L <TGES>\n#B1 B1\n#B2 B2\n#B3 B3\n#B4 V\n"));
    const int i = doc(FaktKind::angebot, {line(article("A", 0), 100, 100)});
    const QStringList r = layout(i);
    // first() on an empty list is undefined, so the test stops here in that case.
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.first().toStdString(), "Seiten 1");
}

// The rows of a laid-out document carry the letterheads of its layout for its
// kind (its own page-1 graphic, the common one of the following pages), and a
// PDF saved of them has each under its page.
TEST_F(DocumentLayout, TheRowsCarryTheLetterheadsOfTheDocumentsLayout)
{
    useForm(QStringLiteral("#K Kopf\n#A1 Zeile <TGES>\n#B1 B1\n#B2 B2\n#B3 B3\n#B4 V\n"));
    // Both dicts share their data with the stored layout, so the changes to the invoice kind reach
    // the documents without being put back.
    Dict layoutDict = docs().formularFormatArray().at(0).toDict();
    Dict invoiceKind = dicArray(layoutDict, KEY("ArtArray")).at(FaktKind::rechnung).toDict();
    invoiceKind.set(KEY("FormatGrafik1Mode"), Value(1));
    invoiceKind.set(KEY("FormatGrafik1Path"), Value("Briefkopf.pdf"));
    // With the common first-page graphic off, a first-page letterhead can only come from the
    // kind's own setting.
    prefSetBool(KEY("UseGrafik1"), false);
    prefSetBool(KEY("UseGrafik2"), true);
    prefSetObject(KEY("DefGrafik2Path"), Value("Folgeseite.pdf"));
    writeLetterhead(dataFolder() + "Briefkopf.pdf", QStringLiteral("Briefkopf Muster GmbH"));
    writeLetterhead(dataFolder() + "Folgeseite.pdf", QStringLiteral("Folgeseite Muster GmbH"));

    const Dict a = article("A", 0);
    std::vector<Dict> many(100, line(a, 100, 100));
    const int offer = doc(FaktKind::angebot, {line(a, 100, 100)});
    const int invoice = addDoc(FaktKind::rechnung);
    // deepCopy gives each line data of its own, apart from the one line the vector was filled
    // with.
    for (const Dict& l : many) lines(invoice).append(Value(l.deepCopy()));

    // Offer and invoice go into the same rows one after the other, so the second check also shows
    // that the backgrounds are set anew.
    layout(offer);
    EXPECT_EQ(rows.backgroundFirst, QString()) << "the offer has no graphic of its own, and the common one is off";
    EXPECT_EQ(rows.backgroundFollowing, dataFolder() + "Folgeseite.pdf");

    layout(invoice);
    EXPECT_EQ(rows.backgroundFirst, dataFolder() + "Briefkopf.pdf");
    EXPECT_EQ(rows.backgroundFollowing, dataFolder() + "Folgeseite.pdf");
    ASSERT_GE(rows.pageCount(), 2);

    const QString out = dataFolder() + "Rechnung.pdf";
    QString error;
    ASSERT_TRUE(saveFormPdf(rows, out, true, &error)) << error.toStdString();
    std::unique_ptr<Poppler::Document> pdf = readPdf(out);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), rows.pageCount());
    for (int p = 0; p < pdf->numPages(); ++p) {
        SCOPED_TRACE(p);
        const QString text = pageText(*pdf, p);
        EXPECT_TRUE(text.contains(p == 0 ? "Briefkopf Muster GmbH" : "Folgeseite Muster GmbH")) << text.toStdString();
        // A page must also lack the other letterhead; drawing both on one page would fail.
        EXPECT_FALSE(text.contains(p == 0 ? "Folgeseite" : "Briefkopf"));
        EXPECT_TRUE(text.contains("Zeile")) << "the document's own rows over the letterhead";
    }
}

// An additional text's literal lines start at the form's left offset for them
// ("TEXTLEFT=", 0 by default), not at the text width, which is the right edge.
TEST_F(DocumentLayout, AdditionalTextsStartAtTheirLeftOffset)
{
    struct Case {
        const char* head;
        ItemType type;
        double x;
    };
    // Without the setting the text is a flowing item at 0. With an offset of 20 it becomes a
    // column item at 9 in the fixed metrics of the tests.
    for (const Case& c : {Case{"#K Kopf\n", ItemType::Flowing, 0}, Case{"#K Kopf<TEXTLEFT=20>\n", ItemType::Column, 9}}) {
        useForm(QString::fromUtf8(c.head) + QStringLiteral("#A1 L <TGES>\n#B1 B1\n#B2 B2\n#B3 B3\n#B4 V\n#Z Unten\n"));
        const int i = doc(FaktKind::angebot, {line(article("A", 0), 100, 100)});
        layout(i);
        const LayoutRow* lower = nullptr;
        // Kind 69 is the lower text, here the literal line of #Z because the document has none of
        // its own. The pointer is valid only until the next layout clears the rows.
        for (const LayoutRow& r : rows.rows)
            if (r.kind == 69) lower = &r;
        ASSERT_NE(lower, nullptr) << c.head;
        ASSERT_FALSE(lower->items.empty());
        EXPECT_EQ(lower->items.front().type, c.type) << c.head;
        EXPECT_EQ(lower->items.front().x, c.x) << c.head;
    }
}
