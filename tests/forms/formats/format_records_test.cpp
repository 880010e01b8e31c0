/*
 * Checks how layouts are created, named, given graphics and refused for deletion. A layout is a
 * dictionary with a Link, a Name and one dictionary per form kind, reached through formatKindDict;
 * a change made there changes the layout itself. A document uses the layout whose Link equals its
 * FormatLink. The fixture installs SomeDocuments as the document service, and the deletion test
 * fills its list to decide which layouts are in use.
 */
#include "forms/FormsTestSupport.h"
#include "forms/SomeDocuments.h"

#include "core/access/RecordAccess.h"
#include "core/neighbours/DocumentServices.h"
#include "forms/formats/FormatRecords.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

Dict layout(int64_t link, const QString& name)
{
    Dict f = newFormatContent(std::nullopt);
    dicSetLong(f, KEY("Link"), link);
    dicSetString(f, KEY("Name"), name);
    return f;
}

// An nr of 0 makes a draft, as SomeDocuments reads it. Deleted is written only when true, so other
// documents lack the key.
Dict document(int64_t formatLink, int64_t nr, const QString& name, bool deleted = false)
{
    Dict d;
    dicSetLong(d, KEY("FormatLink"), formatLink);
    dicSetLong(d, KEY("Nr"), nr);
    dicSetString(d, KEY("Name"), name);
    if (deleted) dicSetBool(d, KEY("Deleted"), true);
    return d;
}

class FormatRecords : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        setDocumentServices(&documents);
    }
    void TearDown() override
    {
        // Withdrawn before the base tears down, as the service points at a member of this fixture.
        setDocumentServices(nullptr);
        FormsFixture::TearDown();
    }
    SomeDocuments documents;
};

} // namespace

TEST_F(FormatRecords, ANewLayoutTakesTheFormTextsOfTheFirstAndIsNamedNeu)
{
    Dict first = layout(1, QStringLiteral("Standard"));
    // The text carries the kind's number, so a text copied to the wrong kind would show.
    for (int k = 0; k < formatKindCount; ++k)
        formatKindDict(first, k)->set(KEY("Text"), Value(formText(QStringLiteral("#K Art %1").arg(k))));
    const Dict made = newFormatContent(first);
    EXPECT_EQ(dicString(made, KEY("Name")), QStringLiteral("Neu"));
    for (int k = 0; k < formatKindCount; ++k)
        EXPECT_EQ(dicAttributedString(*formatKindDict(made, k), KEY("Text")).text(), QStringLiteral("#K Art %1").arg(k));
    // Kinds run from 0 to formatKindCount - 1; the first index beyond gives null.
    EXPECT_FALSE(formatKindDict(made, formatKindCount)) << "13 kinds";
    // The copy is its own: editing it leaves the first as it was.
    formatKindDict(made, 4)->set(KEY("Text"), Value(formText(QStringLiteral("anders"))));
    EXPECT_EQ(dicAttributedString(*formatKindDict(first, 4), KEY("Text")).text(), QStringLiteral("#K Art 4"));

    const Dict none = newFormatContent(std::nullopt);
    EXPECT_TRUE(dicAttributedString(*formatKindDict(none, 0), KEY("Text")).isEmpty());
}

TEST_F(FormatRecords, NamesPerKindWhileOwnKindNamesAreOn)
{
    Dict f = layout(1, QStringLiteral("Standard"));
    EXPECT_EQ(formatShownName(f, 4, false), QStringLiteral("Standard"));
    // With own kind names on, an unset name stays empty; the layout's name does not stand in for
    // it.
    EXPECT_EQ(formatShownName(f, 4, true), QString());
    setFormatShownName(f, 4, true, QStringLiteral("Rechnung mit Logo"));
    EXPECT_EQ(formatShownName(f, 4, true), QStringLiteral("Rechnung mit Logo"));
    EXPECT_EQ(formatShownName(f, 3, true), QString()) << "only that kind";
    EXPECT_EQ(formatShownName(f, 4, false), QStringLiteral("Standard"));
    setFormatShownName(f, 4, true, QString());
    EXPECT_FALSE(formatKindDict(f, 4)->contains(KEY("Name"))) << "an empty name removes the key";
    setFormatShownName(f, 4, false, QStringLiteral("Briefpapier"));
    EXPECT_EQ(dicString(f, KEY("Name")), QStringLiteral("Briefpapier"));
    // A layout whose kinds are missing shows no name for them and takes none.
    Dict bare;
    setFormatShownName(bare, 2, true, QStringLiteral("x"));
    EXPECT_EQ(formatShownName(bare, 2, true), QString());
}

TEST_F(FormatRecords, AGraphicInsideTheDataFolderIsStoredRelativeToIt)
{
    Dict f = layout(1, QStringLiteral("Standard"));
    const QString inside = dataFolder() + "Briefkopf.pdf";
    // Opening for writing creates the file, which matters below: formatGraphicFileName gives no
    // name for a file that does not exist.
    QFile(inside).open(QIODevice::WriteOnly);
    setFormatGraphic(f, 4, 1, inside);
    EXPECT_EQ(dicString(*formatKindDict(f, 4), KEY("FormatGrafik1Path")), QStringLiteral("Briefkopf.pdf"));
    // Setting a path also turns the mode of that graphic to 1; graphic 2 keeps 0.
    EXPECT_EQ(formatGraphicMode(f, 4, 1), 1);
    EXPECT_EQ(formatGraphicMode(f, 4, 2), 0);
    EXPECT_EQ(formatGraphicFileName(f, 4, 1), QStringLiteral("Briefkopf.pdf"));

    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("Folgeseite.pdf");
    setFormatGraphic(f, 4, 2, outside);
    // Outside the data folder the full path is kept. Path and mode are stored although the file
    // was never created.
    EXPECT_EQ(dicString(*formatKindDict(f, 4), KEY("FormatGrafik2Path")), outside);
    EXPECT_EQ(formatGraphicMode(f, 4, 2), 1);
    EXPECT_EQ(formatGraphicFileName(f, 4, 2), QString()) << "a file that is not there shows no name";

    // A mode is stored as chosen, also without a path (the panel was cancelled).
    setFormatGraphicMode(f, 3, 1, 1);
    EXPECT_EQ(formatGraphicMode(f, 3, 1), 1);
    EXPECT_FALSE(formatKindDict(f, 3)->contains(KEY("FormatGrafik1Path")));
}

TEST_F(FormatRecords, TheLastLayoutAndOnesInUseStay)
{
    Array formats;
    const Dict standard = layout(1, QStringLiteral("Standard")), plain = layout(2, QStringLiteral("Ohne Logo"));
    Dict gone = layout(3, QStringLiteral("Alt"));
    dicSetBool(gone, KEY("Deleted"), true);
    formats.append(Value(standard));
    formats.append(Value(gone));
    // The deleted layout is still in the array but does not count, so "Standard" is the last one
    // left.
    EXPECT_EQ(formatDeleteRefusal(formats, {standard}), QStringLiteral("Ein Format muß erhalten bleiben"));

    formats.append(Value(plain));
    EXPECT_EQ(formatDeleteRefusal(formats, {plain}), QString());
    // The draft with FormatLink 2 blocks "Ohne Logo"; the document with FormatLink 1 is deleted
    // and blocks nothing.
    documents.docs = {document(2, 0, QStringLiteral("Müller")), document(1, 0, QStringLiteral("Schulz"), true)};
    EXPECT_EQ(formatDeleteRefusal(formats, {plain}),
              QStringLiteral("Format \"Ohne Logo\" kann nicht gelöscht werden, weil es von Fakturierung Entwurf an \"Müller\" verwendet wird."));
    // Used only by a deleted document: it goes.
    EXPECT_EQ(formatDeleteRefusal(formats, {standard}), QString());
    // Number 815 is not 0, so the message gives number and year instead of "Entwurf"; 2026 is the
    // fixed year of SomeDocuments.
    documents.docs.push_back(document(1, 815, QStringLiteral("Becker")));
    EXPECT_EQ(formatDeleteRefusal(formats, {standard}),
              QStringLiteral("Format \"Standard\" kann nicht gelöscht werden, weil es von Fakturierung 815/2026 an \"Becker\" verwendet wird."));
    EXPECT_EQ(formatDeleteRefusal(formats, {}), QString()) << "nothing selected: nothing to refuse";
}
