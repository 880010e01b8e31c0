/*
 * Checks how form texts and layouts are found and brought up to date: the upgrade of old texts,
 * the choice of a layout by Link, the text for a document's kind, the background graphic and the
 * attributes of the article line. layout() makes layouts with recognisable texts. Documents serves
 * them from memory, and the fixture registers it as the global source for the length of a test.
 * Tests fill its formats and docs before they ask for a document by index.
 */
#include "forms/FormsTestSupport.h"

#include "core/access/RecordAccess.h"
#include "forms/neighbours/FormDocumentSource.h"
#include "forms/text/FormTextUpgrade.h"
#include "forms/text/FormatLookup.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

Dict layout(int64_t link, bool deleted, const QString& name)
{
    Dict d;
    d.set(KEY("Link"), Value::int64(link));
    d.set(KEY("Name"), Value(name));
    // Written only when true, so the layouts that are not deleted also cover the case of a missing
    // key.
    if (deleted) d.set(KEY("Deleted"), Value(true));
    Array kinds;
    // Gives the kinds 0 to 12, which makes 13 the first kind without an entry. Each text names its
    // layout and kind, for example "#KBrief Art 4", so a wrong pick shows in the failure message.
    for (int k = 0; k < 13; ++k) {
        Dict kind;
        kind.set(KEY("Text"), Value(formText(QStringLiteral("#K%1 Art %2").arg(name).arg(k))));
        kinds.append(Value(kind));
    }
    d.set(KEY("ArtArray"), Value(kinds));
    return d;
}

class Documents : public FormDocumentSource {
public:
    Array formats;
    std::vector<std::pair<Dict, int>> docs;
    Array formularFormatArray() override { return formats; }
    std::optional<Dict> documentDictionary(int64_t i) override
    {
        // Tested as a signed number first; a negative index cast to size_t would become a huge
        // one.
        if (i < 0 || i >= int64_t(docs.size())) return std::nullopt;
        return docs[size_t(i)].first;
    }
    int documentKind(int64_t i) override { return i < 0 || i >= int64_t(docs.size()) ? -1 : docs[size_t(i)].second; }
};

class FormTexts : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        setFormDocumentSource(&documents);
    }
    void TearDown() override
    {
        // The source is a member of the fixture, so the global pointer has to be cleared before
        // the fixture object is destroyed.
        setFormDocumentSource(nullptr);
        FormsFixture::TearDown();
    }
    Documents documents;
};

// "-" stands for no dictionary at all and so differs from a dictionary whose text is empty.
QString kindText(const std::optional<Dict>& d) { return d ? dicAttributedString(*d, KEY("Text")).text() : QStringLiteral("-"); }

} // namespace

TEST_F(FormTexts, UpgradeOfOldDocumentForms)
{
    // The table head as old forms have it, with its lines marked #K. The upgrade has to find this
    // block and mark its lines #L, while the first #K line of the form stays.
    const QString oldBlock =
        QStringLiteral("#K<HR>\n#KPos  Artklnr <\"Bezeichnung\",14><\"Menge\",R62><\"E-Preis\",R72><\"G-Preis\",R83>\n#K<HR>");
    RichText old = formText(QStringLiteral("#K<LNAME1> und mehr Text\n") + oldBlock + QStringLiteral("\n#A1 <ATEXT>"));
    RichText up = upgradeFormText(old);
    EXPECT_FALSE(up.text().contains(oldBlock));
    EXPECT_TRUE(up.text().contains(QStringLiteral("#L<HR>\n#LPos  Artklnr <\"Bezeichnung\",14>")));
    EXPECT_TRUE(up.text().contains(QStringLiteral("\n#A5 <ATEXT,R71>: <FTEILSUMME,R83>\n#A5 \n")));
    EXPECT_TRUE(up.text().endsWith(QStringLiteral("#USDie Lieferung erfolgt ohne Umsatzsteuer. UmSt-ID: <KUMSTID>")));
    EXPECT_EQ(old.text().left(9), QStringLiteral("#K<LNAME1")) << "the original is left as it was";
    EXPECT_EQ(upgradeFormText(up), up) << "an upgraded text stays as it is";
    EXPECT_EQ(upgradeFormText(formText("#K kurz")), formText("#K kurz")) << "16 characters or fewer";

    // Inserted text takes the attributes of character 16.
    RichText styled = formText(QStringLiteral("#K0123456789012"));
    // The 15 characters before it have the default attributes, so the 16th is the first red one.
    // With "rot" the text has 18 characters and is long enough to be upgraded.
    styled.append(QStringLiteral("rot"), [] {
        Dict a = fontAttributes();
        a.set(textattr::color(), Value(Color{1, 0, 0, 1}));
        return a;
    }());
    const RichText s = upgradeFormText(styled);
    EXPECT_TRUE(attributesAt(s, s.length() - 1).contains(textattr::color()));
}

TEST_F(FormTexts, LayoutOfALink)
{
    // The deleted layout stands first on purpose: a fallback that ignored the flag would return
    // "Gelöscht" for Link 42.
    Array formats{Value(layout(5, true, "Gelöscht")), Value(layout(7, false, "Standard")), Value(layout(9, false, "Brief"))};
    EXPECT_EQ(dicString(*formatDic4Link(formats, 9), KEY("Name")), QStringLiteral("Brief"));
    EXPECT_EQ(dicString(*formatDic4Link(formats, 5), KEY("Name")), QStringLiteral("Gelöscht")) << "deleted ones are still found by Link";
    EXPECT_EQ(dicString(*formatDic4Link(formats, 42), KEY("Name")), QStringLiteral("Standard")) << "else the first not deleted";
    EXPECT_FALSE(formatDic4LinkExact(formats, 42).has_value());
    Array allDeleted{Value(layout(5, true, "A")), Value(layout(6, true, "B"))};
    // With nothing but deleted layouts the first of them is better than none; only an empty array
    // gives no result.
    EXPECT_EQ(dicString(*formatDic4Link(allDeleted, 42), KEY("Name")), QStringLiteral("A"));
    EXPECT_FALSE(formatDic4Link(Array(), 1).has_value());
}

TEST_F(FormTexts, PerKindDictionaryOfADocument)
{
    documents.formats = Array{Value(layout(7, false, "Standard")), Value(layout(9, false, "Brief"))};
    Dict doc;
    doc.set(KEY("FormatLink"), Value::int64(9));
    // Each pair is a document and its kind. The first takes entry 4 of layout 9, the second asks
    // for a kind past the end, and the third has no FormatLink.
    documents.docs = {{doc, 4}, {doc, 13}, {Dict(), 0}};
    EXPECT_EQ(kindText(formatArtDic(0)), QStringLiteral("#KBrief Art 4"));
    EXPECT_EQ(kindText(formatArtDic(1)), QStringLiteral("-")) << "kind 13 has no entry: no text, no crash";
    EXPECT_EQ(kindText(formatArtDic(2)), QStringLiteral("#KStandard Art 0")) << "no Link: the first layout";
    EXPECT_EQ(kindText(formatArtDic(99)), QStringLiteral("-"));
}

TEST_F(FormTexts, BackgroundGraphics)
{
    QFile logo(dataFolder() + "Firmen_Logo.pdf");
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("%PDF-1.4\n");
    logo.close();
    Dict own;
    own.set(KEY("FormatGrafik1Mode"), Value(1));
    own.set(KEY("FormatGrafik1Path"), Value("Firmen_Logo.pdf"));
    own.set(KEY("FormatGrafik2Mode"), Value(1));
    own.set(KEY("FormatGrafik2Path"), Value("/etc/passwd"));
    // Has no mode key and so counts as mode 0, where the preferences decide. Mode 1 takes the
    // layout's own path.
    Dict common;
    prefSetBool(KEY("UseGrafik1"), true);
    prefSetObject(KEY("DefGrafik1Path"), Value("Firmen_Logo.pdf"));
    prefSetBool(KEY("UseGrafik2"), false);
    // No such file is created in this test, yet its path is expected once UseGrafik2 is on.
    prefSetObject(KEY("DefGrafik2Path"), Value("Folgeseiten.pdf"));

    EXPECT_EQ(formatGrafikPath(&own, false), dataFolder() + "Firmen_Logo.pdf");
    EXPECT_EQ(formatGrafikPath(&own, true), QString()) << "a layout's path outside the data folder is refused";
    EXPECT_EQ(formatGrafikPath(&common, false), dataFolder() + "Firmen_Logo.pdf");
    EXPECT_EQ(formatGrafikPath(&common, true), QString()) << "mode 0 with UseGrafik2 off: no background";
    prefSetBool(KEY("UseGrafik2"), true);
    EXPECT_EQ(formatGrafikPath(&common, true), dataFolder() + "Folgeseiten.pdf") << "a missing file is reported and given";
    Dict other;
    // Mode 2 means no background, even though UseGrafik1 is on and a default path is set.
    other.set(KEY("FormatGrafik1Mode"), Value(2));
    EXPECT_EQ(formatGrafikPath(&other, false), QString());
}

TEST_F(FormTexts, AttributesOfTheArticleLineForTheLineEditor)
{
    // The head line keeps the default font, so finding Times-Roman later proves that the
    // attributes were read at the #A4 line and not at the start of the text.
    RichText own = formText(QStringLiteral("#K Kopf\n"));
    Dict red = fontAttributes(QStringLiteral("Times-Roman"), 10);
    red.set(textattr::color(), Value(Color{1, 0, 0, 1}));
    own.append(QStringLiteral("#A4 <ATEXT>"), red);
    Dict layoutDict = layout(3, false, "Eigen");
    Array art = layoutDict.value(KEY("ArtArray")).toArray();
    Dict kind;
    kind.set(KEY("Text"), Value(own));
    // Entry 4 matches the kind of the document below. Nothing stores art back into layoutDict, so
    // the test depends on this change reaching the array inside it.
    art.set(4, Value(kind));
    documents.formats = Array{Value(layoutDict)};
    Dict doc;
    doc.set(KEY("FormatLink"), Value::int64(3));
    documents.docs = {{doc, 4}};
    EXPECT_FALSE(articleTextAttributes(0, false).has_value()) << "no run has started";
    // Same lines but without the red Times font, so the attributes found below can only come from
    // the document's layout.
    RichText runText = formText(QStringLiteral("#K Kopf\n#A4 <ATEXT>"));
    FormRows r;
    ASSERT_EQ(loadFormat(r, QString(), QStringLiteral("Rechnung"), -1, &runText, false).result, 0);
    const std::optional<Dict> a = articleTextAttributes(0, false);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(fontOf(*a)->name, QStringLiteral("Times-Roman"));
    EXPECT_TRUE(a->contains(textattr::color()));
}
