/*
 * Runs whole list outputs from records to finished rows, text files and PDFs. Records go into a
 * ShownList, where rows are marked; a person or article source reads them from its list state, and
 * a ListOutput combines the source with a format. start has to succeed before draw or drawToFile
 * is called, and both report how much went out. The outputs of a test share the fixture's rows, so
 * results are checked or copied before the next start.
 */
#include "forms/FormsTestSupport.h"

#include "articles/listoutput/ArticleListSource.h"
#include "articles/store/Articles.h"
#include "contacts/listoutput/PersonListSource.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/settings/TextFiles.h"
#include "forms/draw/PdfOutput.h"
#include "forms/listoutput/ListFormats.h"
#include "forms/listoutput/ListOutput.h"
#include "framework/list/ListState.h"
#include "framework/store/DictStore.h"
#include "support/ListOutputReadBack.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

Dict address(int64_t link, const QString& name, const QString& ort = QString())
{
    Dict a;
    dicSetLong(a, KEY("Link"), link);
    a.set(KEY("Name1"), Value(name));
    if (!ort.isEmpty()) a.set(KEY("Ort"), Value(ort));
    return a;
}

// A record with one address. The number is 100 + link, so link 1 reads as 101 in the CSV test, and
// umsatz is in hundredths: 5000 comes out as 50,00.
Dict person(int64_t link, const QString& name, int64_t umsatz = 0, const QString& ort = QString())
{
    Dict p;
    dicSetLong(p, KEY("Link"), link);
    p.set(KEY("Nr"), Value(QString::number(100 + link)));
    dicSetLong(p, KEY("Umsatz"), umsatz);
    Array addresses;
    addresses.append(Value(address(1, name, ort)));
    p.set(KEY("PersAdrArray"), Value(addresses));
    return p;
}

// Builds a format record: the form as rich text plus its switches. labels puts three records in a
// row, newPage starts a page for each entry, and codeset chooses the encoding of a file.
Dict listFormat(const QString& text, bool labels = false, bool newPage = false, int codeset = 0)
{
    Dict f;
    f.set(KEY("Name"), Value("Test"));
    f.set(KEY("Text"), Value(formText(text)));
    dicSetBool(f, KEY("3inReihe"), labels);
    dicSetBool(f, KEY("newPageEachEntry"), newPage);
    dicSetLong(f, KEY("Codeset"), codeset);
    return f;
}

// A list window's records: a store, its display list and the marks.
struct ShownList {
    explicit ShownList(const QString& module) : store(module), state(store) {}
    // Replaces the records and then shows them all again. Marks belong to displayed rows, so tests
    // call markRow after show.
    void show(const std::vector<Dict>& records)
    {
        Array a;
        for (const Dict& d : records) a.append(Value(d));
        store.setData(a);
        state.showAll();
    }
    // Declared before state, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    DictStore store;
    ListState state;
};

class ListOutputTest : public FormsFixture {
protected:
    void SetUp() override
    {
        // The base class prepares the run first. The five persons then stand in rows 0 to 4 with
        // links 1 to 5.
        FormsFixture::SetUp();
        people.show({person(1, "Adler", 1000), person(2, "Bauer", 2000), person(3, "Claus", 3000),
                     person(4, "Dorn", 4000), person(5, "Eck", 5000)});
    }
    // start and draw; the entries, -1 when start refused.
    int run(ListOutputSource& source, const Dict& format, ListOutputChoice choice = {})
    {
        ListOutput out(source, format);
        if (!out.start(rows, choice)) return -1;
        return out.draw();
    }
    QString messages() const
    {
        // Joins the messages in the order they were shown, so a check on the end of the string
        // sees the latest one even after earlier passes of a loop.
        QStringList all;
        for (const auto& p : prompts.shown) all << p.title + QLatin1Char('|') + p.text;
        return all.join(QLatin1Char('\n'));
    }
    ShownList people{QStringLiteral("Person")};
};

// markRow counts from 0, so rows 1 and 3 are Bauer and Dorn. <LISTPOS> is 0 in the head, counts
// the entries as they go out and still holds the last number in the end line, where <LISTSUMME> is
// 2000 + 4000 hundredths, written 60,00.
TEST_F(ListOutputTest, MarkedPersonsGoOutBetweenHeadAndEndWithTheirPositions)
{
    people.state.markRow(1, true);
    people.state.markRow(3, true);
    PersonListSource source(people.state);
    EXPECT_EQ(run(source, listFormat("#KKopf <LISTPOS>\n#D<LISTPOS> <KNAME1>\n#ZEnde <LISTPOS> <LISTSUMME>")), 2);
    EXPECT_EQ(rowTexts(rows), QStringList({"Kopf 0", "1 Bauer", "2 Dorn", "Ende 2 60,00"}));
}

// A choice holds the range switch, the first and last row counted from 1, and the start field for
// labels. Rows 2 to 4 go out although row 1 has the mark. A range that starts at 0, runs backwards
// or ends past the fifth record makes start fail, which run turns into -1.
TEST_F(ListOutputTest, ARangeIgnoresTheMarksAndAWrongOneIsRefused)
{
    people.state.markRow(0, true);
    PersonListSource source(people.state);
    const Dict format = listFormat("#D<KNAME1>");
    ListOutputChoice range{true, 2, 4, 1};
    EXPECT_EQ(run(source, format, range), 3);
    EXPECT_EQ(rowTexts(rows), QStringList({"Bauer", "Claus", "Dorn"}));
    for (auto [von, bis] : {std::pair{0, 3}, {3, 2}, {4, 6}}) {
        prompts.expectMessage();
        EXPECT_EQ(run(source, format, {true, von, bis, 1}), -1) << von << "-" << bis;
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(messages().endsWith(QStringLiteral("Falscher Bereich"))) << messages().toStdString();
    }
}

// Having nothing to put out is not a refusal: start succeeds, and draw returns 0 with a message.
// The head is not placed but the end line is, and a list without records behaves like one without
// marks.
TEST_F(ListOutputTest, NothingChosenEndsTheListAndSaysSo)
{
    PersonListSource source(people.state);
    prompts.expectMessage();
    EXPECT_EQ(run(source, listFormat("#KKopf\n#D<KNAME1>\n#ZEnde")), 0);
    EXPECT_EQ(rowTexts(rows), QStringList({"Ende"}));
    EXPECT_TRUE(messages().contains(QStringLiteral("Bitte Datensätze markieren"))) << messages().toStdString();

    ShownList empty{QStringLiteral("Person")};
    empty.show({});
    PersonListSource none(empty.state);
    prompts.expectMessage();
    EXPECT_EQ(run(none, listFormat("#KKopf\n#D<KNAME1>\n#ZEnde")), 0);
    EXPECT_EQ(rowTexts(rows), QStringList({"Ende"}));
}

// The lack shows up in draw, not in start: without a #D line the first entry cannot be placed, so
// none is counted and stopped tells that the output broke off.
TEST_F(ListOutputTest, AFormWithoutEntryLineStopsTheOutput)
{
    people.state.markRow(0, true);
    PersonListSource source(people.state);
    prompts.expectMessage();  // the engine names the missing line
    ListOutput out(source, listFormat("#KKopf\n#ZEnde"));
    ASSERT_TRUE(out.start(rows, {}));
    EXPECT_EQ(out.draw(), 0);
    EXPECT_TRUE(out.stopped());
}

// The #A line repeats for the addresses after the second: Filiale and Lager come, Liefer does not.
// <KORT> brings a blank of its own before the town. These rows and the info belong to the same
// entry, so the count stays 1.
TEST_F(ListOutputTest, APersonBringsItsFurtherAddressesAndItsInfo)
{
    Dict p = person(9, "Haupt", 0, "Köln");
    Array addresses = p.find(KEY("PersAdrArray"))->toArray();
    addresses.append(Value(address(2, "Liefer", "Bonn")));
    addresses.append(Value(address(3, "Filiale", "Aachen")));
    addresses.append(Value(address(4, "Lager", "Essen")));
    RichText info;
    info.append(QStringLiteral("Stammkunde"), fontAttributes());
    p.set(KEY("Info"), Value(info));
    people.show({p});
    people.state.markRow(0, true);
    PersonListSource source(people.state);
    EXPECT_EQ(run(source, listFormat("#D<KNAME1>|<KORT>\n#A+<KNAME1>|<KORT>\n#I<KINFO>")), 1);
    EXPECT_EQ(rowTexts(rows), QStringList({"Haupt| Köln", "+Filiale| Aachen", "+Lager| Essen", "Stammkunde"}));
}

// Three records share a row, so the result counts rows and not persons. With start field 5, (5 -
// 1) / 3 = 1 row is left empty, and then (5 - 1) % 3 = 1 column. The five persons fill fields 5 to
// 9, which takes 2 rows.
TEST_F(ListOutputTest, LabelsGoThreeInARowFromTheStartField)
{
    for (int i = 0; i < 5; ++i) people.state.markRow(i, true);
    PersonListSource source(people.state);
    const Dict labels = listFormat("#D<KNAME1>|<K2NAME1>|<K3NAME1>", true);
    EXPECT_EQ(run(source, labels, {false, 1, 0, 5}), 2);
    // Field 5 is the second of the second row: one empty row of 576 / 6 points, then an empty first column.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.rows[0].height, 96);
    EXPECT_TRUE(rows.rows[0].items.empty());
    EXPECT_EQ(rowTexts(rows).mid(1), QStringList({"|Adler|Bauer", "Claus|Dorn|Eck"}));

    // With a range the rows are taken as they come, and the sheet has 24 fields.
    EXPECT_EQ(run(source, labels, {true, 2, 3, 1}), 1);
    EXPECT_EQ(rowTexts(rows), QStringList({"Bauer|Claus|"}));
    prompts.expectMessage();
    EXPECT_EQ(run(source, labels, {false, 1, 0, 25}), -1);
    EXPECT_TRUE(messages().contains(QStringLiteral("Das Blatt hat nur 24 Felder")));
}

// The break comes before each entry except the first, which stays under the head, and the end line
// stays with the last entry: that gives pages 0, 0, 1, 2, 2. drawToFile takes the same format but
// writes one line per row with no trace of the pages.
TEST_F(ListOutputTest, EveryEntryMayStartAPageButTheTextFileHasNoBreaks)
{
    for (int i = 0; i < 3; ++i) people.state.markRow(i, true);
    PersonListSource source(people.state);
    const Dict format = listFormat("#KListe\n#D<KNAME1>\n#ZEnde", false, true);
    EXPECT_EQ(run(source, format), 3);
    std::vector<int> pages;
    for (const LayoutRow& r : rows.rows) pages.push_back(r.page);
    EXPECT_EQ(pages, (std::vector<int>{0, 0, 1, 2, 2}));

    const QString path = dataFolder() + QStringLiteral("liste.txt");
    ListOutput out(source, format);
    ASSERT_TRUE(out.start(rows, {}));
    EXPECT_EQ(out.drawToFile(path), 3);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBFListe\nAdler\nBauer\nClaus\nEnde\n"));
}

// The name holds characters that the codesets write differently. Codeset 0 is UTF-8 with a byte
// order mark and 1 is UTF-8 without it; 3 and 4 use one byte per character, with the euro sign as
// 80 and as DB.
TEST_F(ListOutputTest, TheFileIsWrittenInTheFormatsCodeset)
{
    people.show({person(1, "Müller € Œuvre")});
    people.state.markRow(0, true);
    PersonListSource source(people.state);
    const QString path = dataFolder() + QStringLiteral("codes.csv");
    const struct {
        int codeset;
        QByteArray bytes;
    } cases[] = {
        {0, QByteArray("\xEF\xBB\xBF" "M\xC3\xBCller \xE2\x82\xAC \xC5\x92uvre\n")},
        {1, QByteArray("M\xC3\xBCller \xE2\x82\xAC \xC5\x92uvre\n")},
        {3, QByteArray("M\xFCller \x80 \x8Cuvre\n")},
        {4, QByteArray("M\x9Fller \xDB \xCEuvre\n")},
    };
    for (const auto& c : cases) {
        ListOutput out(source, listFormat("#D<KNAME1>", false, false, c.codeset));
        ASSERT_TRUE(out.start(rows, {}));
        EXPECT_EQ(out.drawToFile(path), 1);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes) << "Codeset " << c.codeset;
    }
}

// The first default format is the printed list, the second the CSV file, and each has a link of
// its own. Four of five persons are marked, so the CSV has a line of headings plus four records,
// and Claus must not turn up in the PDF.
TEST_F(ListOutputTest, TheDefaultPersonFormatsGiveACsvAndAPdfThatReadBack)
{
    Dict root;
    ASSERT_TRUE(addDefaultListFormats(ListPersonLegacy, root));
    EXPECT_FALSE(addDefaultListFormats(ListPersonLegacy, root)) << "written only when missing";
    DictStore& formats = listFormatStore(ListPersonLegacy, root);
    ASSERT_EQ(formats.count(), 2);
    EXPECT_NE(formats.linkAt(0), formats.linkAt(1));
    for (int i = 0; i < 5; ++i) people.state.markRow(i, true);
    people.state.markRow(2, false);
    PersonListSource source(people.state);

    const QString csv = dataFolder() + QStringLiteral("Personen.csv");
    ListOutput file(source, formats.dict(1));
    ASSERT_TRUE(file.start(rows, {}));
    EXPECT_EQ(file.drawToFile(csv), 4);
    // This encoding drops the byte order mark, which would otherwise stick to the first heading
    // and spoil the comparison with Nummer.
    const std::vector<QStringList> read = csvRows(csv, QStringLiteral("utf-8-sig"));
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0].value(0), QStringLiteral("Nummer"));
    EXPECT_EQ(read[0].size(), 12);
    EXPECT_EQ(read[1].value(0), QStringLiteral("101"));
    EXPECT_EQ(read[4].value(11), QStringLiteral("50,00"));
    for (const QStringList& r : read) EXPECT_EQ(r.size(), 12);

    ListOutput print(source, formats.dict(0));
    ASSERT_TRUE(print.start(rows, {}));
    EXPECT_EQ(print.draw(), 4);
    const QString pdf = dataFolder() + QStringLiteral("Personen.pdf");
    ASSERT_TRUE(saveFormPdf(rows, pdf, false));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Personenliste"))) << text.toStdString();
    for (const char* name : {"Adler", "Bauer", "Dorn", "Eck"}) EXPECT_TRUE(text.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(text.contains(QStringLiteral("Claus")));
    EXPECT_TRUE(text.contains(QStringLiteral("4 Personen"))) << text.toStdString();
}

// Codeset 2 is Latin-1, which has ß, © and ½ but no euro sign. Such a character makes drawToFile
// return -1 with a message, and the file already there keeps its bytes.
TEST_F(ListOutputTest, Latin1IsWrittenByteExactAndACharacterItCannotHoldKeepsTheOldFile)
{
    people.show({person(1, "Müller Straße © ½")});
    people.state.markRow(0, true);
    PersonListSource source(people.state);
    const QString path = dataFolder() + QStringLiteral("latin1.txt");
    ListOutput out(source, listFormat("#D<KNAME1>", false, false, 2));
    ASSERT_TRUE(out.start(rows, {}));
    EXPECT_EQ(out.drawToFile(path), 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split after DF because the e that follows is a hex digit and would be read as
    // part of the escape.
    EXPECT_EQ(f.readAll(), QByteArray("M\xFCller Stra\xDF" "e \xA9 \xBD\n"));
    f.close();

    people.show({person(1, "Preis in €")});
    people.state.markRow(0, true);
    prompts.expectMessage();
    ListOutput euro(source, listFormat("#D<KNAME1>", false, false, 2));
    ASSERT_TRUE(euro.start(rows, {}));
    EXPECT_EQ(euro.drawToFile(path), -1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("M\xFCller Stra\xDF" "e \xA9 \xBD\n"));
}

TEST_F(ListOutputTest, AValueWithQuotesStaysOneFieldOfACsvFile)
{
    // A person's name is kept as "last name<first name"; a firm's as it is.
    Dict firm = person(2, "Schmidt; Söhne \"Ost\"");
    Dict firmAddress = firm.find(KEY("PersAdrArray"))->toArray().at(0).toDict();
    dicSetBool(firmAddress, KEY("IsFirma"), true);
    people.show({person(1, "Meier \"Ede\"<Otto", 1234, "Bonn \"Süd\""), firm});
    people.state.markRow(0, true);
    people.state.markRow(1, true);
    PersonListSource source(people.state);
    Dict root;
    addDefaultListFormats(ListPersonLegacy, root);
    const Dict csvFormat = listFormatStore(ListPersonLegacy, root).dict(1);
    const QString csv = dataFolder() + QStringLiteral("Quotes.csv");
    ListOutput file(source, csvFormat);
    ASSERT_TRUE(file.start(rows, {}));
    EXPECT_EQ(file.drawToFile(csv), 2);
    const std::vector<QStringList> read = csvRows(csv, QStringLiteral("utf-8-sig"));
    ASSERT_EQ(read.size(), 3u);
    for (const QStringList& r : read) EXPECT_EQ(r.size(), 12) << r.join('|').toStdString();
    // The part after < is the first name and stands in the third column, the last name in the
    // fourth; the firm's whole name is in the fifth.
    EXPECT_EQ(read[1].mid(2, 2), QStringList({"Otto", "Meier \"Ede\""}));
    EXPECT_EQ(read[1].value(7), QStringLiteral("Bonn \"Süd\""));
    EXPECT_EQ(read[2].value(4), QStringLiteral("Schmidt; Söhne \"Ost\""));

    // Only inside a quoted field, and only in a CSV file: a text file keeps the value as it is.
    const Dict plain = listFormat("#D<KNACHNAME>|\"<KNACHNAME>\"|<KSTADT>");
    const struct {
        const char* file;
        QByteArray line;
    } cases[] = {
        {"liste.csv", "Meier \"Ede\"|\"Meier \"\"Ede\"\"\"|Bonn \"S\xC3\xBC" "d\""},
        {"liste.txt", "Meier \"Ede\"|\"Meier \"Ede\"\"|Bonn \"S\xC3\xBC" "d\""},
    };
    for (const auto& c : cases) {
        ListOutput out(source, plain);
        ASSERT_TRUE(out.start(rows, {true, 1, 1, 1}));
        const QString path = dataFolder() + QLatin1String(c.file);
        EXPECT_EQ(out.drawToFile(path), 1);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + c.line + "\n") << c.file;
    }
    // The printed list shows the value once, as it is.
    ListOutput print(source, plain);
    ASSERT_TRUE(print.start(rows, {true, 1, 1, 1}));
    EXPECT_EQ(print.draw(), 1);
    EXPECT_EQ(rowTexts(rows), QStringList({"Meier \"Ede\"|\"Meier \"Ede\"\"|Bonn \"Süd\""}));
}

// Prints and writes the same 120 entries and compares the two. Without page heads and feet 122
// rows remain: the head, the entries and the end. Each person adds 100 hundredths, so the sum is
// 120,00.
TEST_F(ListOutputTest, ALongListGivesTheFileThePrintedEntriesWithoutThePages)
{
    std::vector<Dict> many;
    for (int i = 1; i <= 120; ++i) many.push_back(person(i, QStringLiteral("Person %1").arg(i), 100));
    people.show(many);
    for (int i = 0; i < 120; ++i) people.state.markRow(i, true);
    PersonListSource source(people.state);
    const Dict format = listFormat("#P1Kopf Seite <SEITE>\n#P2Fuß\n#KListe\n#D<LISTPOS> <KNAME1>\n#ZSumme <LISTSUMME>");

    ListOutput print(source, format);
    ASSERT_TRUE(print.start(rows, {}));
    EXPECT_EQ(print.draw(), 120);
    ASSERT_GT(rows.pageCount(), 1) << "the printed list breaks its pages";
    // The entries as printed, without the page heads and feet.
    QStringList printed = rowTexts(rows);
    EXPECT_TRUE(printed.contains(QStringLiteral("Kopf Seite 2")));
    printed.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("Kopf")) || t == QStringLiteral("Fuß"); });
    ASSERT_EQ(printed.size(), 122);

    const QString path = dataFolder() + QStringLiteral("lang.txt");
    ListOutput file(source, format);
    // This output uses the same rows again, so the printed texts had to be copied out before.
    ASSERT_TRUE(file.start(rows, {}));
    EXPECT_EQ(file.drawToFile(path), 120);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skips the three bytes of the byte order mark.
    const QString text = QString::fromUtf8(f.readAll().mid(3));
    EXPECT_EQ(text, printed.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_FALSE(text.contains(QStringLiteral("Kopf")) || text.contains(QStringLiteral("Fuß")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("120 Person 120\nSumme 120,00\n"))) << text.right(40).toStdString();
}

// ---- Articles

Dict article(int64_t link, const QString& nr, const QString& text)
{
    Dict a;
    dicSetLong(a, KEY("Link"), link);
    a.set(KEY("ArtklNr"), Value(nr));
    a.set(KEY("ArtklBezeich"), Value(text));
    return a;
}

// An empty text still gives a record with a RichText in it, so it takes up a number and the texts
// after it keep theirs.
Dict infoText(const QString& text)
{
    Dict t;
    RichText r;
    if (!text.isEmpty()) r.append(text, fontAttributes());
    t.set(KEY("ArtklTextText"), Value(r));
    return t;
}

TEST_F(ListOutputTest, AnArticleBringsItsNumberedTextsItsEndAndItsBundle)
{
    Dict a = article(1, "A-1", "Korb");
    Array texts;
    texts.append(Value(infoText(QString())));
    texts.append(Value(infoText(QStringLiteral("Weide"))));
    a.set(KEY("ArtklTextArray"), Value(texts));
    Array bundle;
    Dict member;
    dicSetLong(member, KEY("ArtklLink"), 2);
    dicSetLong(member, KEY("ArtklAnzahl"), 250);
    member.set(KEY("ArtklBezeich"), Value("Henkel"));
    bundle.append(Value(member));
    a.set(KEY("ArtklBundleArray"), Value(bundle));
    Articles arts;
    Persons pers;
    Array all;
    all.append(Value(a));
    all.append(Value(article(2, "A-2", "Henkel")));
    // The bundle names its member by link 2, so arts holds both articles while the list shows just
    // the first.
    arts.store().setData(all);
    ShownList list{QStringLiteral("Artikel")};
    list.show({a});
    list.state.markRow(0, true);
    ArticleListSource source(list.state, arts, pers);

    EXPECT_EQ(run(source, listFormat("#D<ATEXT>\n#I1eins <AINFO>\n#I2zwei <AINFO>\n#N--\n#B<FTEXT>")), 1);
    EXPECT_EQ(rowTexts(rows), QStringList({"Korb", "zwei Weide", "--", "2.5 Henkel"}));

    // Without a line of its own a text and a member go under "#I".
    EXPECT_EQ(run(source, listFormat("#D<ATEXT>\n#I* <AINFO>")), 1);
    EXPECT_EQ(rowTexts(rows), QStringList({"Korb", "* Weide", "* "}));
}

// A number has to match as a whole, so #I1 must not take text 12. Two of the cases have the same
// lines in reverse order, because the line found must not depend on which comes first. The ten
// empty texts in between give no rows.
TEST_F(ListOutputTest, AnArticlesTextFindsOnlyTheLineOfItsOwnNumber)
{
    // Texts 1 and 12 of twelve, the others empty.
    Dict a = article(1, "A-1", "Korb");
    Array texts;
    for (int i = 1; i <= 12; ++i)
        texts.append(Value(infoText(i == 1 ? QStringLiteral("erster") : i == 12 ? QStringLiteral("zwölfter") : QString())));
    a.set(KEY("ArtklTextArray"), Value(texts));
    Articles arts;
    Persons pers;
    Array all;
    all.append(Value(a));
    arts.store().setData(all);
    ShownList list{QStringLiteral("Artikel")};
    list.show({a});
    list.state.markRow(0, true);
    ArticleListSource source(list.state, arts, pers);

    const struct {
        const char* form;
        QStringList rows;
    } cases[] = {
        // Text 12 has no line: it goes under "#I", which is not the "#I1" line.
        {"#D<ATEXT>\n#I1eins <AINFO>\n#I* <AINFO>", {"Korb", "eins erster", "* zwölfter"}},
        // "#I1" is not "#I12".
        {"#D<ATEXT>\n#I1eins <AINFO>\n#I12zwölf <AINFO>", {"Korb", "eins erster", "zwölf zwölfter"}},
        {"#D<ATEXT>\n#I12zwölf <AINFO>\n#I1eins <AINFO>", {"Korb", "eins erster", "zwölf zwölfter"}},
        // Neither has a line of its own.
        {"#D<ATEXT>\n#I* <AINFO>", {"Korb", "* erster", "* zwölfter"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(source, listFormat(QString::fromUtf8(c.form))), 1) << c.form;
        EXPECT_EQ(rowTexts(rows), c.rows) << c.form;
    }
}

// Two of three articles are marked, so the CSV has a heading line and two records of 7 fields. One
// name holds a quote and the other a semicolon, either of which could break a field apart. A stock
// of 1250 hundredths reads 12,5.
TEST_F(ListOutputTest, TheDefaultArticleFormatsGiveACsvAndAPdfThatReadBack)
{
    Dict a = article(1, "A-1", "Rohr 3/4\" verzinkt");
    dicSetLong(a, KEY("Bestand"), 1250);
    a.set(KEY("ArtkllEinheit"), Value("Stk."));
    Dict b = article(2, "A-2", "Muffe; klein");
    Dict c = article(3, "A-3", "Bogen");
    Articles arts;
    Persons pers;
    Array all;
    for (const Dict& d : {a, b, c}) all.append(Value(d));
    arts.store().setData(all);
    ShownList list{QStringLiteral("Artikel")};
    list.show({a, b, c});
    list.state.markRow(0, true);
    list.state.markRow(1, true);
    ArticleListSource source(list.state, arts, pers);
    Dict root;
    ASSERT_TRUE(addDefaultListFormats(ListArtikel, root));
    DictStore& formats = listFormatStore(ListArtikel, root);

    const QString csv = dataFolder() + QStringLiteral("Artikel.csv");
    ListOutput file(source, formats.dict(1));
    ASSERT_TRUE(file.start(rows, {}));
    EXPECT_EQ(file.drawToFile(csv), 2);
    const std::vector<QStringList> read = csvRows(csv, QStringLiteral("utf-8-sig"));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], QStringList({"Nummer", "Bezeichnung", "Einheit", "Bestand", "Netto", "Brutto", "Einkauf netto"}));
    for (const QStringList& r : read) EXPECT_EQ(r.size(), 7) << r.join('|').toStdString();
    EXPECT_EQ(read[1].mid(0, 4), QStringList({"A-1", "Rohr 3/4\" verzinkt", "Stk.", "12,5"}));
    EXPECT_EQ(read[2].mid(0, 2), QStringList({"A-2", "Muffe; klein"}));

    ListOutput print(source, formats.dict(0));
    ASSERT_TRUE(print.start(rows, {}));
    EXPECT_EQ(print.draw(), 2);
    const QString pdf = dataFolder() + QStringLiteral("Artikel.pdf");
    ASSERT_TRUE(saveFormPdf(rows, pdf, false));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Artikelliste"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rohr 3/4\" verzinkt")) && text.contains(QStringLiteral("Muffe; klein")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Bogen")));
    EXPECT_TRUE(text.contains(QStringLiteral("2 Artikel"))) << text.toStdString();
}

} // namespace
