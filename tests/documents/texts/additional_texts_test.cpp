/*
 * Covers the upper and lower additional texts of a document and its down payments. A text starts
 * from the form's marked lines, a stored text or a file, is edited as a copy in ZusatztextEdit,
 * and reaches the document's dictionary when store is called after a successful begin. Payments
 * live in an array in the same dictionary, created by anzahlungArray and settled by
 * finishAnzahlungen. Dict and Array variables are handles on shared content, so the tests change a
 * document by writing to a local one, and the Changed key shows whether the tested code wrote to
 * it.
 */
#include "documents/DocumentsFixture.h"

#include "core/richtext/TextAttributes.h"
#include "documents/store/FaktLookups.h"
#include "documents/texts/Anzahlungen.h"
#include "documents/texts/ZusatztextEdit.h"
#include "documents/texts/ZusatztextFile.h"
#include "framework/store/DictStore.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class AdditionalTextsTest : public DocumentsFixture {
protected:
    // The company's only form layout, with this form text for every kind.
    void useForm(const RichText& text)
    {
        Array kinds;
        // One entry for each kind from 0 up to brief, so that the position in the array equals the
        // kind and a document of any of these kinds finds the text.
        for (int k = 0; k <= FaktKind::brief; ++k) {
            Dict e;
            e.set(KEY("Text"), Value(text));
            kinds.append(Value(e));
        }
        Dict layout;
        dicSetLong(layout, KEY("Link"), 5);
        dicSetString(layout, KEY("Name"), QStringLiteral("Standard"));
        layout.set(KEY("ArtArray"), Value(kinds));
        // A handle on the documents' own array: clearing and appending here replaces the layouts
        // that the tested code sees.
        Array formats = docs().formularFormatArray();
        formats.clear();
        formats.append(Value(layout));
    }
    int cleanDoc()
    {
        const int i = addDoc(FaktKind::rechnung);
        Dict d = docs().dict(i);
        // Taken off after the document is set up, so that a later Changed can only come from the
        // call under test.
        d.remove(KEY("Changed"));
        return i;
    }
    bool marked(int i) { return dicBool(docs().dict(i), KEY("Changed")); }
    static RichText bold(const QString& s)
    {
        Dict a;
        dicSetBool(a, KEY("Bold"), true);
        RichText t;
        t.append(s, a);
        return t;
    }
};
} // namespace

TEST_F(AdditionalTextsTest, TheFormsLinesOfTheKindAreTheStartingText)
{
    struct Case {
        const char* form;
        bool upper;
        const char* expected;
    };
    // The lower text takes lines starting with #Z, the upper one those with #OZ; the mark goes,
    // the rest of the line stays with its leading space. The fourth row sets the limits: #Z1 and
    // #ZS are other marks, a #Z in mid-line does not count, and a bare #Z at the very end without
    // a line break still yields an empty line.
    const Case cases[] = {
        {"#K<KNAME>\n#Z Zahlbar ohne Abzug.\n#Y1\n#Z Vielen Dank!\n", false, " Zahlbar ohne Abzug.\n Vielen Dank!\n"},
        {"#OZ Erste\n#L<A>\n#OZ Zweite\n", true, " Erste\n Zweite\n"},
        {"#OZ Oben\n#Z Unten\n", false, " Unten\n"},
        {"#Z1 anderes\n#ZS auch nicht\nText mit #Z mitten\n#Z", false, "\n"},
        {"#K\n#L\n", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formZusatztext(RichText(QString::fromUtf8(c.form)), c.upper).text(), QString::fromUtf8(c.expected))
            << c.form;

    // The rest of the line keeps its attributes.
    RichText form(QStringLiteral("#Z "));
    int pos = 0;
    const RichText b = bold(QStringLiteral("fett"));
    // A run knows its length but not its start, so pos adds up the lengths to find the piece of
    // text that belongs to it.
    for (const RichTextRun& r : b.runs()) {
        form.append(b.text().mid(pos, r.length), r.attributes);
        pos += r.length;
    }
    form.append(QStringLiteral("\n"), Dict());
    const RichText got = formZusatztext(form, false);
    EXPECT_EQ(got.text(), QStringLiteral(" fett\n"));
    // Position 0 is the space that followed the mark and was appended without bold; position 2 is
    // the "e" of "fett", inside the bold run.
    EXPECT_TRUE(dicBool(attributesAt(got, 2), KEY("Bold")));
}

TEST_F(AdditionalTextsTest, OkWritesTheCopyCancelLeavesTheDocument)
{
    useForm(RichText(QStringLiteral("#K\n#Z Zahlbar sofort.\n#Z Danke.\n")));
    const int i = cleanDoc();
    ZusatztextEdit edit;
    ASSERT_EQ(edit.begin(docs(), i, false), ZusatztextEdit::Opened::Ok);
    EXPECT_EQ(edit.title(), QStringLiteral("Unteren Zusatztext ändern"));
    EXPECT_EQ(edit.text().text(), QStringLiteral(" Zahlbar sofort.\n Danke.\n"));
    // Opening alone (Cancel) writes nothing.
    EXPECT_FALSE(docs().dict(i).contains(KEY("FaktZusatzText")));
    EXPECT_FALSE(marked(i));

    // The form's text is stored unedited. From here on the document has a text of its own and no
    // longer depends on the form.
    ASSERT_TRUE(edit.store(edit.text(), true));
    EXPECT_EQ(dicAttributedString(docs().dict(i), KEY("FaktZusatzText")).text(), QStringLiteral(" Zahlbar sofort.\n Danke.\n"));
    EXPECT_TRUE(dicBool(docs().dict(i), KEY("ZusatzNewPage")));
    EXPECT_TRUE(marked(i));

    // The upper text is its own key and shows the shared flag.
    ZusatztextEdit upper;
    ASSERT_EQ(upper.begin(docs(), i, true), ZusatztextEdit::Opened::Ok);
    EXPECT_EQ(upper.title(), QStringLiteral("Oberen Zusatztext ändern"));
    // The new-page flag was set through the lower text's store, which shows that both texts share
    // one key.
    EXPECT_TRUE(upper.newPage());
    // The form has no #OZ line. That gives an empty text and still opens; NoFormText is kept for
    // the case where there is no form to read.
    EXPECT_TRUE(upper.text().isEmpty());
    ASSERT_TRUE(upper.store(RichText(QStringLiteral("Sehr geehrte Damen und Herren,")), true));
    EXPECT_EQ(dicAttributedString(docs().dict(i), KEY("FaktZusatzTextOben")).text(),
              QStringLiteral("Sehr geehrte Damen und Herren,"));

    // The document's own text comes back, not the form's; an emptied one removes the key.
    ZusatztextEdit again;
    ASSERT_EQ(again.begin(docs(), i, false), ZusatztextEdit::Opened::Ok);
    EXPECT_EQ(again.text().text(), QStringLiteral(" Zahlbar sofort.\n Danke.\n"));
    // With the key removed the document has no text of its own, so the next begin falls back to
    // the form's lines.
    ASSERT_TRUE(again.store(RichText(), false));
    EXPECT_FALSE(docs().dict(i).contains(KEY("FaktZusatzText")));
    ZusatztextEdit fromForm;
    ASSERT_EQ(fromForm.begin(docs(), i, false), ZusatztextEdit::Opened::Ok);
    EXPECT_EQ(fromForm.text().text(), QStringLiteral(" Zahlbar sofort.\n Danke.\n"));
}

TEST_F(AdditionalTextsTest, TheEditorFindsItsDocumentByLinkAndOpensNothingWithoutAForm)
{
    Array formats = docs().formularFormatArray();
    // No layout is left, so a document without its own text has nothing to start from.
    formats.clear();
    const int i = cleanDoc();
    ZusatztextEdit edit;
    EXPECT_EQ(edit.begin(docs(), i, false), ZusatztextEdit::Opened::NoFormText);
    // An index beyond the end of the list is answered with a result value, separate from the
    // missing form.
    EXPECT_EQ(edit.begin(docs(), docs().count() + 3, false), ZusatztextEdit::Opened::NoDocument);

    // With a text of its own the form is not needed.
    Dict d = docs().dict(i);
    d.set(KEY("FaktZusatzText"), Value(RichText(QStringLiteral("Eigener Text"))));
    // The same object is used after two refused calls; begin can be repeated and a failure leaves
    // nothing behind that blocks it.
    ASSERT_EQ(edit.begin(docs(), i, false), ZusatztextEdit::Opened::Ok);
    const int other = cleanDoc();
    ASSERT_NE(other, i);
    // Changing the copy leaves the document's text alone.
    EXPECT_FALSE(edit.text().sameAs(dicAttributedString(docs().dict(i), KEY("FaktZusatzText"))));
    // The position is looked up through the document's link, so store reaches the document that
    // was opened and not the one added since.
    EXPECT_EQ(edit.fPos(), findFakturByLink(docs(), docs().record(i)->f_link));
    EXPECT_TRUE(edit.store(RichText(QStringLiteral("Neu")), false));
    EXPECT_EQ(dicAttributedString(docs().dict(edit.fPos()), KEY("FaktZusatzText")).text(), QStringLiteral("Neu"));
    EXPECT_FALSE(docs().dict(other).contains(KEY("FaktZusatzText")));
}

TEST_F(AdditionalTextsTest, StoredTextsAreCopiedAndNamedAndDeletedOnesAreLeftOut)
{
    // The store works directly on the documents' array, so texts added through it can be read from
    // zusatztextArray() below.
    DictStore store(QStringLiteral("ZusatztextBox"), docs().zusatztextArray());
    setUpZusatztextStore(store);
    const RichText text = bold(QStringLiteral("Gilt bis Jahresende."));
    const int a = addStoredZusatztext(store, text);
    const int b = addStoredZusatztext(store, RichText(QStringLiteral("Weg damit")));
    // Asserted rather than expected, because both values are used as array positions further down.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const Dict first = docs().zusatztextArray().at(a).toDict();
    EXPECT_EQ(dicString(first, KEY("Name")), QStringLiteral("Neuer Zusatztext"));
    EXPECT_GT(dicLong(first, KEY("Link")), 0);
    EXPECT_TRUE(first.contains(KEY("CreateTime")));
    EXPECT_EQ(dicAttributedString(first, KEY("ZusatztextText")).text(), text.text());
    // The wording is equal, as checked just above, yet sameAs is false: it tells whether two texts
    // share their content, not whether they read alike.
    EXPECT_FALSE(dicAttributedString(first, KEY("ZusatztextText")).sameAs(text)) << "a copy";
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Faktur")));
    Dict second = docs().zusatztextArray().at(b).toDict();
    // Written through the handle, this marks the entry in the array itself. The entry stays in its
    // place and has to be skipped by whoever lists the texts.
    dicSetBool(second, KEY("Deleted"), true);

    const int i = cleanDoc();
    ZusatztextEdit edit;
    Dict d = docs().dict(i);
    // A text of its own lets begin succeed without any form.
    d.set(KEY("FaktZusatzText"), Value(RichText(QStringLiteral("x"))));
    ASSERT_EQ(edit.begin(docs(), i, false), ZusatztextEdit::Opened::Ok);
    const std::vector<RecordMenuItem> items = edit.storedTexts();
    ASSERT_EQ(items.size(), 1u);
    // The menu tag is the text's Link rather than its position, so it still names the right entry
    // when deleted ones are left out of the menu.
    EXPECT_EQ(items[0].tag, dicLong(first, KEY("Link")));
    const std::optional<RichText> taken = edit.storedText(items[0].tag);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->text(), text.text());
    // A deleted text is refused even when its Link is asked for directly, and 0 finds nothing.
    EXPECT_FALSE(edit.storedText(dicLong(second, KEY("Link"))));
    EXPECT_FALSE(edit.storedText(0));
    EXPECT_FALSE(marked(i)) << "taking a text changes only the editor";
}

TEST_F(AdditionalTextsTest, DownPaymentAmountsAreReadInGermanFormExactly)
{
    struct Case {
        const char* typed;
        std::optional<int64_t> hundredths;
    };
    // Results are in hundredths: the dot groups thousands and the comma starts the decimals, so
    // "1.234,50" is 123450. Half a hundredth rounds away from zero, giving 1 and -1 for "0,005"
    // and "-0,005". An empty field is a readable 0, unlike text that cannot be read, and the last
    // amount needs more than 32 bits.
    const Case cases[] = {
        {"12,5", 1250},      {"1.234,50", 123450}, {"0,005", 1},   {"-0,005", -1},  {"100", 10000},
        {"12,50 €", 1250},   {"", 0},              {"  ", 0},      {"12,5x", std::nullopt},
        {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"1234567890,12", 123456789012},
    };
    for (const Case& c : cases) EXPECT_EQ(readAnzahlungBetrag(QString::fromUtf8(c.typed)), c.hundredths) << c.typed;

    Dict entry;
    EXPECT_TRUE(setAnzahlungBetrag(entry, QStringLiteral("12,5")));
    EXPECT_EQ(dicMoney(entry, KEY("Betrag")), 1250);
    EXPECT_EQ(anzahlungBetragText(entry), QStringLiteral("12,50"));
    EXPECT_FALSE(setAnzahlungBetrag(entry, QStringLiteral("zwölf")));
    EXPECT_EQ(dicMoney(entry, KEY("Betrag")), 1250) << "an unreadable text stores nothing";
    // Zero removes the key instead of storing a 0, so a cleared amount and one never entered look
    // the same.
    EXPECT_TRUE(setAnzahlungBetrag(entry, QStringLiteral("0")));
    EXPECT_FALSE(entry.contains(KEY("Betrag")));
    EXPECT_EQ(anzahlungBetragText(entry), QString());
    // Large amounts are written without thousands dots, 123456789 as "1234567,89", and the reader
    // accepts that form too.
    dicSetMoney(entry, KEY("Betrag"), 123456789);
    EXPECT_EQ(anzahlungBetragText(entry), QStringLiteral("1234567,89"));
    EXPECT_EQ(readAnzahlungBetrag(anzahlungBetragText(entry)), 123456789) << "what is written reads back";
}

TEST_F(AdditionalTextsTest, DownPaymentsAreSummedAndAnUntouchedListLeavesNoTrace)
{
    const int i = cleanDoc();
    // Merely asking for the array creates its key in the document. Finishing with an empty,
    // unchanged list has to take it away again, or just looking at the payments would alter the
    // document.
    Array payments = anzahlungArray(docs(), i);
    EXPECT_TRUE(docs().dict(i).contains(KEY("AnzahlungArray")));
    EXPECT_FALSE(finishAnzahlungen(docs(), i, false, false));
    EXPECT_FALSE(docs().dict(i).contains(KEY("AnzahlungArray")));
    EXPECT_FALSE(marked(i));

    // Fetched anew, because the previous array was removed from the dictionary and appending to it
    // would no longer reach the document.
    payments = anzahlungArray(docs(), i);
    for (const char* typed : {"100", "12,5", "0,01"}) {
        Dict e;
        ASSERT_TRUE(setAnzahlungBetrag(e, QString::fromUtf8(typed)));
        payments.append(Value(e));
    }
    EXPECT_TRUE(finishAnzahlungen(docs(), i, false, true));
    EXPECT_TRUE(marked(i));
    // 10000 + 1250 + 1 hundredths.
    EXPECT_EQ(sumAnzahlungen(docs().dict(i)), 11251);
}

TEST_F(AdditionalTextsTest, FilesAreReadAsRtfOrPlainTextAndSplicedAtTheSelection)
{
    const QString rtf = dataFolder() + "text.rtf";
    const QString txt = dataFolder() + "text.txt";
    for (auto [path, bytes] : {std::pair{rtf, QByteArray("{\\rtf1\\ansi {\\b Fett} normal}")},
                               std::pair{txt, QByteArray("Zeile 1\r\nZeile 2")}}) {
        // Declared inside the loop, so the destructor flushes and closes each file before it is
        // read below.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const std::optional<RichText> r = readZusatztextFile(rtf);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(), QStringLiteral("Fett normal"));
    const std::optional<RichText> t = readZusatztextFile(txt);
    ASSERT_TRUE(t);
    // The Windows line end becomes a single line feed.
    EXPECT_EQ(t->text(), QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_FALSE(readZusatztextFile(dataFolder() + "fehlt.rtf"));

    // Start and end are both 7, so nothing is replaced and the text goes in after the seven
    // characters of "Anfang ".
    const RichText spliced = spliceRichText(RichText(QStringLiteral("Anfang Ende")), 7, 7, *r);
    EXPECT_EQ(spliced.text(), QStringLiteral("Anfang Fett normalEnde"));
    // The end is exclusive: 2 to 4 replaces "cd" and keeps "ef".
    EXPECT_EQ(spliceRichText(RichText(QStringLiteral("abcdef")), 2, 4, RichText(QStringLiteral("X"))).text(),
              QStringLiteral("abXef"));
    // Positions outside the text are pulled to its ends, -5 to 0 and 99 to 3, so here the whole
    // text is replaced.
    EXPECT_EQ(spliceRichText(RichText(QStringLiteral("abc")), -5, 99, RichText(QStringLiteral("X"))).text(),
              QStringLiteral("X"));
}
