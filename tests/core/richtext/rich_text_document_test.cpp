/*
 * Checks that a rich text can be edited in a QTextDocument without losing what the document cannot
 * show. setDocumentRichText loads the runs and documentRichText reads them back: untouched runs
 * must return exactly, while changes made through a QTextCursor must appear in the attributes of
 * the run or paragraph concerned. everyAttribute supplies the sample for several tests, and its
 * words serve as handles by which select finds a run. One test also puts the keyed archive between
 * two documents.
 */
#include "core/archive/Archive.h"
#include "core/richtext/RichTextDocument.h"
#include "core/richtext/TextAttributes.h"
#include "RunText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <functional>
#include <gtest/gtest.h>

namespace {
Dict font(const char* name, double size, std::optional<int32_t> flags = std::nullopt)
{
    Dict a;
    a.set(textattr::font(), fontValue(FontChoice{QString::fromLatin1(name), size, flags}));
    return a;
}

// Takes the attributes by value and returns the changed copy, so calls can be nested and a shared
// base stays as it was.
Dict with(Dict a, Key k, Value v)
{
    a.set(k, std::move(v));
    return a;
}

ParagraphFormat centredWithTabs()
{
    ParagraphFormat p;
    p.alignment = AlignCenter;
    p.tabs = {{28, AlignLeft}, {200, AlignRight}, {310, 3}};
    p.headIndent = 10;
    p.firstLineHeadIndent = 20;
    p.tailIndent = 150;  // from the leading edge: the field cannot show it
    p.lineSpacing = 2;
    p.paragraphSpacing = 6;
    p.paragraphSpacingBefore = 3;
    return p;
}

// A text with every attribute the program stores, over several paragraphs
// (one empty, one whose runs carry different paragraph styles), with a run
// without attributes and a trailing line end.
RichText everyAttribute()
{
    ParagraphFormat right;
    right.alignment = AlignRight;
    right.tailIndent = -12;
    ParagraphFormat left;
    left.alignment = AlignLeft;
    const Dict bold = font("Helvetica-Bold", 14, 16);
    RichText t;
    t.append(QStringLiteral("Rechnung Nr. 4711\n"),
             with(with(bold, textattr::color(), Value(Color{1, 0, 0, 1})), textattr::paragraph(), paragraphValue(centredWithTabs())));
    // Underline 9 is the double underline. The field is only asked whether the text is underlined,
    // so a plain reading of its format could not give the 9 back.
    t.append(QStringLiteral("doppelt"), with(with(font("LucidaGrande", 11, 1044), textattr::underline(), Value::int32(9)),
                                             textattr::paragraph(), paragraphValue(right)));
    // Fractions that 8-bit channels cannot hold: 0.3333 would return as 85/255, which is a
    // different number, so the exact comparison notices a colour rebuilt from the screen value.
    t.append(QStringLiteral(" grau "), with(font("Times-Roman", 10.5), textattr::color(), Value(Color{0.3333f, 0.5f, 0.25f, 0.8f})));
    t.append(QStringLiteral("hoch"), with(with(Dict(), textattr::superscript(), Value::int32(2)), textattr::baselineOffset(), Value(3.5)));
    // A negative superscript is a subscript.
    t.append(QStringLiteral("tief"), with(Dict(), textattr::superscript(), Value::int32(-1)));
    t.append(QStringLiteral("weg"), with(font("Arial-ItalicMT", 9), textattr::strikethrough(), Value::int32(1)));
    // The line end has the same paragraph style as "doppelt", but the runs between them have none,
    // so one block of the document holds runs that disagree.
    t.append(QStringLiteral("\n"), with(Dict(), textattr::paragraph(), paragraphValue(right)));
    t.append(QStringLiteral("\n"), Dict());
    t.append(QStringLiteral("siehe "), with(font("Helvetica", 12), textattr::paragraph(), paragraphValue(left)));
    t.append(QStringLiteral("Web"), with(font("Helvetica", 12), textattr::link(), Value("https://example.org/?a=1&b=2")));
    // U+2028 breaks the line inside a paragraph, so it must not be turned into a line end or start
    // a new block.
    t.append(QStringLiteral("\tohne\u2028Zeile\n"), Dict());
    return t;
}

RichText throughDocument(const RichText& t)
{
    QTextDocument doc;
    setDocumentRichText(doc, t);
    return documentRichText(doc);
}

// Returns a cursor with the first match selected. find ignores case by default, and a word that
// does not occur gives a null cursor, whose formats are empty.
QTextCursor select(QTextDocument& doc, const QString& word) { return doc.find(word); }
} // namespace

TEST(RichTextDocument, EveryRunComesBackAsItWasWhenNothingIsEdited)
{
    const RichText t = everyAttribute();
    const RichText back = throughDocument(t);
    EXPECT_EQ(describeRuns(back), describeRuns(t));
    EXPECT_EQ(back, t) << "fonts' flags, exact colour components and the double underline included";

    // The small cases: no text, text without attributes, and line ends alone. Even an empty
    // document has one block, which must not come back as a line end.
    for (const RichText& small : {RichText(), RichText(QStringLiteral("nur Text")), RichText(QStringLiteral("\n\n"))})
        EXPECT_EQ(throughDocument(small), small) << describeRuns(small).toStdString();
}

TEST(RichTextDocument, TheFieldShowsWhatQtCanShowOfEachRun)
{
    QTextDocument doc;
    setDocumentRichText(doc, everyAttribute());
    // charFormat describes the character before the cursor's position, which after a search is the
    // last letter of the word.
    const QTextCharFormat bold = select(doc, QStringLiteral("Rechnung")).charFormat();
    EXPECT_EQ(bold.fontFamilies().toStringList().value(0), QStringLiteral("Helvetica"));
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_EQ(bold.fontPointSize(), 14);
    EXPECT_EQ(bold.foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(select(doc, QStringLiteral("doppelt")).charFormat().fontUnderline());
    EXPECT_TRUE(select(doc, QStringLiteral("weg")).charFormat().fontItalic());
    EXPECT_TRUE(select(doc, QStringLiteral("weg")).charFormat().fontStrikeOut());
    EXPECT_EQ(select(doc, QStringLiteral("hoch")).charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(select(doc, QStringLiteral("tief")).charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(select(doc, QStringLiteral("Web")).charFormat().anchorHref(), QStringLiteral("https://example.org/?a=1&b=2"));
    const QTextBlockFormat first = doc.begin().blockFormat();
    EXPECT_EQ(first.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(first.leftMargin(), 10);
    // Qt counts the first line's indent from the left margin: 20 from the edge less the head
    // indent of 10 leaves 10.
    EXPECT_EQ(first.textIndent(), 10);
    EXPECT_EQ(first.tabPositions().size(), 3);
    // A negative tail indent is measured from the right edge, so -12 becomes a right margin of 12.
    EXPECT_EQ(doc.begin().next().blockFormat().rightMargin(), 12);
    // The fourth block is "siehe Web", with an explicit left alignment. AlignAbsolute keeps it on
    // the left in right-to-left text too.
    EXPECT_EQ(doc.begin().next().next().next().blockFormat().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
    // Four line ends make five blocks, the last one empty.
    EXPECT_EQ(doc.blockCount(), 5);
}

TEST(RichTextDocument, WhatTheUserChangesIsTakenFromTheField)
{
    QTextDocument doc;
    setDocumentRichText(doc, everyAttribute());

    QTextCharFormat boldFace;
    boldFace.setFontWeight(QFont::Bold);
    // Merging changes only the properties set in boldFace, so the word keeps its family and size.
    select(doc, QStringLiteral("siehe")).mergeCharFormat(boldFace);
    QTextCharFormat plain;
    // An explicit false counts as a set property and removes the underline; leaving it unset would
    // keep it.
    plain.setFontUnderline(false);
    plain.setForeground(QColor(0, 0, 255));
    select(doc, QStringLiteral("doppelt")).mergeCharFormat(plain);
    QTextCursor c = select(doc, QStringLiteral("Rechnung"));
    // setBlockFormat replaces the whole format, so the change starts from a copy that still has
    // the margins and tabs.
    QTextBlockFormat justified = c.blockFormat();
    justified.setAlignment(Qt::AlignJustify);
    c.setBlockFormat(justified);
    QTextCursor typed = select(doc, QStringLiteral("grau"));
    // Drops the selection and puts the cursor before "grau", which insertText would otherwise
    // replace. The new word takes the format of the space in front, so it joins that run.
    typed.setPosition(typed.selectionStart());
    typed.insertText(QStringLiteral("sehr "));

    const RichText back = documentRichText(doc);
    // Making "siehe" bold splits its run, and the space after it stays Helvetica. Once the first
    // paragraph is realigned, its tail indent of 150 and the alignment 3 of its tab at 310 are
    // gone, while its other indents and spacings stay.
    EXPECT_EQ(describeRuns(back),
              QStringLiteral("[Rechnung Nr. 4711\\n|Helvetica-Bold 14, rgb(255,0,0), para(align=3 tab=28 tab=200/1 tab=310 head=10 first=20 after=6 before=3 leading=2)]"
                             "[doppelt|LucidaGrande 11, rgb(0,0,255), para(align=1 tail=-12)]"
                             "[ sehr grau |Times-Roman 10.5, rgb(85,128,64)]"
                             "[hoch|super=2, up=3.5][tief|super=-1]"
                             "[weg|Arial-ItalicMT 9, strike=1]"
                             "[\\n|para(align=1 tail=-12)][\\n|]"
                             "[siehe|Helvetica-Bold 12, para(align=0)][ |Helvetica 12, para(align=0)]"
                             "[Web|Helvetica 12, link=https://example.org/?a=1&b=2]"
                             "[\tohne\u2028Zeile\\n|]"));
    EXPECT_EQ(fontOf(back.runs()[1].attributes)->flags, 1044) << "only its colour and underline changed";
}

TEST(RichTextDocument, ARunThatTurnsBoldOrLosesItsFontFollowsTheField)
{
    QTextDocument doc;
    setDocumentRichText(doc, RichText(QStringLiteral("Hallo Welt")));
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(true);
    select(doc, QStringLiteral("Welt")).mergeCharFormat(f);
    // The text had no font, so the changed word needs a complete one: Helvetica 12 with both
    // traits in its name. The untouched word still has none.
    EXPECT_EQ(describeRuns(documentRichText(doc)), QStringLiteral("[Hallo |][Welt|Helvetica-BoldOblique 12]"));
}

TEST(RichTextDocument, APastedPictureIsNotKept)
{
    QTextDocument doc;
    setDocumentRichText(doc, RichText(QStringLiteral("vorher nachher")));
    QTextCursor c(&doc);
    c.setPosition(7);
    QTextImageFormat image;
    image.setName(QStringLiteral("bild.png"));
    // Qt keeps an inline picture as one object replacement character in the text; that character
    // must be gone too, not only the picture.
    c.insertImage(image);
    EXPECT_EQ(documentRichText(doc).text(), QStringLiteral("vorher nachher"));
}

// dialog → value model → keyed archive → value model → dialog
TEST(RichTextDocument, EveryRunSurvivesTheArchiveBetweenTwoEdits)
{
    QTextDocument doc;
    setDocumentRichText(doc, everyAttribute());
    Dict person;
    // Stores what the document returns and not the sample itself, so both conversions are part of
    // the chain.
    person.set(KEY("Info"), Value(documentRichText(doc)));
    QString error;
    const Value read = unarchiveObject(archiveObject(Value(person)), &error);
    ASSERT_TRUE(read.isDict()) << error.toStdString();
    const Value info = read.toDict().value(KEY("Info"));
    ASSERT_TRUE(info.isRichText());
    // The archive gives every font its flags; nothing else differs.
    EXPECT_EQ(describeRuns(info.toRichText()), describeRuns(everyAttribute()));

    QTextDocument again;
    setDocumentRichText(again, info.toRichText());
    EXPECT_EQ(again.toHtml(), doc.toHtml()) << "the field shows the same";
    // Compared with the archived text and not the sample, because the added flags must also
    // survive the second document.
    EXPECT_EQ(documentRichText(again), info.toRichText());
}

// Line heights and decimal tabs show in the field, come back as they were,
// and stay when the user changes something else of their paragraph.
TEST(RichTextDocument, LineHeightsAndDecimalTabsShowAndStay)
{
    // set applies one line height to the paragraph; the other two fields are the type and number
    // Qt must then report for it.
    struct Case {
        const char* name;
        std::function<void(ParagraphFormat&)> set;
        QTextBlockFormat::LineHeightTypes shownType;
        double shownHeight;
    };
    // Qt gives a proportional height in percent, so a multiple of 1.5 shows as 150; fixed and
    // minimum heights keep their number.
    const Case cases[] = {
        {"a multiple", [](ParagraphFormat& p) { p.lineHeightMultiple = 1.5; }, QTextBlockFormat::ProportionalHeight, 150},
        {"exactly", [](ParagraphFormat& p) { p.minimumLineHeight = p.maximumLineHeight = 14; }, QTextBlockFormat::FixedHeight, 14},
        {"at least", [](ParagraphFormat& p) { p.minimumLineHeight = 18; }, QTextBlockFormat::MinimumHeight, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParagraphFormat p;
        p.alignment = AlignLeft;
        p.tabs = {{50, AlignLeft}, {200, AlignRight, decimalTabTerminators()}};
        c.set(p);
        RichText t;
        t.append(QStringLiteral("Summe\t12,50\n"), with(font("Helvetica", 12), textattr::paragraph(), paragraphValue(p)));
        t.append(QStringLiteral("Ende"), font("Helvetica", 12));
        EXPECT_EQ(throughDocument(t), t);

        QTextDocument doc;
        setDocumentRichText(doc, t);
        const QTextBlockFormat shown = doc.begin().blockFormat();
        EXPECT_EQ(shown.lineHeightType(), c.shownType);
        EXPECT_EQ(shown.lineHeight(), c.shownHeight);
        ASSERT_EQ(shown.tabPositions().size(), 2);
        // The right tab with terminators becomes Qt's delimiter tab, which holds a single
        // character, here the comma.
        EXPECT_EQ(shown.tabPositions()[1].type, QTextOption::DelimiterTab);
        EXPECT_EQ(shown.tabPositions()[1].delimiter, QLatin1Char(','));

        QTextCursor cursor = select(doc, QStringLiteral("Summe"));
        QTextBlockFormat centred = cursor.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        // Only the alignment may differ: the line height and the tab's terminators must outlast an
        // edit of their own paragraph.
        ParagraphFormat expected = p;
        expected.alignment = AlignCenter;
        EXPECT_EQ(paragraphOf(documentRichText(doc).runs()[0].attributes), expected);
    }
}
