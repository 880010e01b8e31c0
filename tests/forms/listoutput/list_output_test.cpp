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
    void show(const std::vector<Dict>& records)
    {
        Array a;
        for (const Dict& d : records) a.append(Value(d));
        store.setData(a);
        state.showAll();
    }
    DictStore store;
    ListState state;
};

class ListOutputTest : public FormsFixture {
protected:
    void SetUp() override
    {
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
        QStringList all;
        for (const auto& p : prompts.shown) all << p.title + QLatin1Char('|') + p.text;
        return all.join(QLatin1Char('\n'));
    }
    ShownList people{QStringLiteral("Person")};
};

TEST_F(ListOutputTest, MarkedPersonsGoOutBetweenHeadAndEndWithTheirPositions)
{
    people.state.markRow(1, true);
    people.state.markRow(3, true);
    PersonListSource source(people.state);
    EXPECT_EQ(run(source, listFormat("#KKopf <LISTPOS>\n#D<LISTPOS> <KNAME1>\n#ZEnde <LISTPOS> <LISTSUMME>")), 2);
    EXPECT_EQ(rowTexts(rows), QStringList({"Kopf 0", "1 Bauer", "2 Dorn", "Ende 2 60,00"}));
}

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

// ---- Articles

Dict article(int64_t link, const QString& nr, const QString& text)
{
    Dict a;
    dicSetLong(a, KEY("Link"), link);
    a.set(KEY("ArtklNr"), Value(nr));
    a.set(KEY("ArtklBezeich"), Value(text));
    return a;
}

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

} // namespace
