/*
 * Tests the logic behind the document window with no real window involved: clicks and selection,
 * line drops, moves, copies and drags, the info line, the title, new documents and header choices.
 * The row tests need only the list built by documentRows() and plain row numbers. The others build
 * documents through the fixture, call the function under test and read the stored lines,
 * dictionaries or records back. The fixture registers a counting window object, so a test can also
 * see how often the logic asked for a new layout.
 */
#include "documents/DocumentsFixture.h"

#include "documents/functions/FaktTitle.h"
#include "documents/lines/FormArtkl.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/totals/FaktSummen.h"
#include "documents/window/HeaderMenus.h"
#include "documents/window/LineDrops.h"
#include "documents/window/NewFormular.h"
#include "documents/window/RowClicks.h"
#include "documents/window/SelectionInfo.h"

#include <gtest/gtest.h>

namespace {
// The index is that of the document line the row belongs to; -1 stands for rows of no line, such
// as frame rows.
LayoutRow row(int kind, int64_t index = -1)
{
    LayoutRow r;
    r.kind = kind;
    r.index = index;
    return r;
}

// A laid-out document: 12 head rows, line 0 (first row and a text row), line
// 1 (first row and a bundle member), line 2, the row after the lines and
// totals up to row 31.
std::vector<LayoutRow> documentRows()
{
    std::vector<LayoutRow> rows(12, row(FaktRow::frame));
    rows.push_back(row(FaktRow::line, 0));
    rows.push_back(row(FaktRow::lineText, 0));
    rows.push_back(row(FaktRow::line, 1));
    rows.push_back(row(FaktRow::member, 1));
    rows.push_back(row(FaktRow::line, 2));
    rows.push_back(row(FaktRow::afterLines));
    while (rows.size() < 32) rows.push_back(row(FaktRow::frame));
    return rows;
}

// Counts what the logic tells the windows.
class CountingWindows : public InertDocumentWindows {
public:
    void redisplay(int) override { ++redisplays; }
    void kindChanged(int) override { ++kindChanges; }
    int redisplays = 0, kindChanges = 0;
};

class DocumentWindowLogic : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setDocumentWindows(&windows);
    }
    void TearDown() override
    {
        // The registered pointer leads to a member of this fixture, so it must be cleared before
        // the fixture is destroyed, or a later call would reach a dead object.
        setDocumentWindows(nullptr);
        DocumentsFixture::TearDown();
    }
    // A document with lines named "0" .. "n-1".
    int docWithLines(int n)
    {
        const int doc = addDoc(FaktKind::angebot);
        for (int i = 0; i < n; ++i) {
            Dict l;
            dicSetString(l, KEY("ArtklBezeich"), QString::number(i));
            lines(doc).append(Value(l));
        }
        return doc;
    }
    QString order(int doc)
    {
        QStringList out;
        for (const Value& v : lines(doc).items()) out << dicString(v.toDict(), KEY("ArtklBezeich"));
        return out.join(',');
    }
    CountingWindows windows;
};
} // namespace

// The row kind comes first: row 20 opens the bundle members as a member row, but the header as a
// frame row. For frame rows the number and x decide. In rows 13 to 19 the address area ends
// somewhere between x 199 and 250 at zoom 1, and at zoom 1.5 it takes in 250 as well.
TEST(DocumentRowClicks, TheClickMapFollowsKindRowAndMousePosition)
{
    const struct {
        int kind, row;
        double x, zoom;
        RowClick expected;
    } cases[] = {
        {FaktRow::line, 40, 500, 1, RowClick::lineEditor},
        {FaktRow::lineText, 3, 0, 1, RowClick::lineEditor},
        {FaktRow::member, 20, 0, 1, RowClick::bundleMembers},
        {FaktRow::upperText, 5, 0, 1, RowClick::upperText},
        {FaktRow::afterLines, 29, 0, 1, RowClick::lowerText},
        {FaktRow::lowerText, 33, 0, 1, RowClick::lowerText},
        {FaktRow::frame, 16, 300, 1, RowClick::header},   // outside the address area
        {FaktRow::frame, 16, 150, 1, RowClick::address},
        {FaktRow::frame, 13, 199, 1, RowClick::address},
        {FaktRow::frame, 13, 250, 1, RowClick::formText}, // at the right, rows up to 14 are the form
        {FaktRow::frame, 13, 250, 1.5, RowClick::address},  // the area grows with the zoom
        {FaktRow::frame, 10, 0, 1, RowClick::formText},
        {FaktRow::frame, 19, 199, 1, RowClick::address},
        {FaktRow::frame, 20, 10, 1, RowClick::header},
        {FaktRow::frame, 26, 10, 1, RowClick::header},
        {FaktRow::frame, 27, 10, 1, RowClick::beep},
        {FaktRow::frame, 30, 10, 1, RowClick::beep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowClickAction(c.kind, c.row, c.x, c.zoom), c.expected) << c.kind << " row " << c.row << " x " << c.x;
}

// markBundleText() takes the raw selection and returns the corrected one: it widens to the rows of
// the touched lines and leaves out rows that belong to none. The last argument names the one row
// to look at, or is -1 for the whole selection.
TEST(DocumentRowClicks, ALineIsSelectedWithAllItsRowsAndOtherRowsNever)
{
    const std::vector<LayoutRow> rows = documentRows();
    // A click on the member of line 1 selects line 1's first row too.
    EXPECT_EQ(markBundleText(rows, {15}, -1), (std::set<int>{14, 15}));
    // A head row and the row after the lines are never selected.
    EXPECT_EQ(markBundleText(rows, {3, 12, 17}, -1), (std::set<int>{12, 13}));
    // Looking at one row: a head row is dropped, the rest stays as it was.
    EXPECT_EQ(markBundleText(rows, {3, 16}, 3), (std::set<int>{16}));
    EXPECT_EQ(markBundleText(rows, {13, 16}, 13), (std::set<int>{12, 13, 16}));
    EXPECT_EQ(selectedLines(rows, {12, 13, 14, 15, 16}), (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(selectedLines(rows, {13, 15}), std::vector<int64_t>{});  // only first rows name lines
    EXPECT_EQ(rowsOfLine(rows, 1), (std::set<int>{14, 15}));
}

// validateLineDrop() turns the row under the mouse into one of two results: the first row of a
// line, or the row after the lines, here 17. The other two functions turn such a row into a
// position among the lines.
TEST(DocumentLineDrops, DropsLandOnALineOrAfterTheLines)
{
    const std::vector<LayoutRow> rows = documentRows();
    EXPECT_EQ(validateLineDrop(rows, 14), 14);   // the first row of a line
    EXPECT_EQ(validateLineDrop(rows, 15), 14);   // a member: up to its line
    EXPECT_EQ(validateLineDrop(rows, 13), 12);   // a text row: up to its line
    EXPECT_EQ(validateLineDrop(rows, 17), 17);   // the row after the lines
    EXPECT_EQ(validateLineDrop(rows, 3), 17);    // a head row: after the lines
    EXPECT_EQ(validateLineDrop(rows, 25), 17);   // a totals row: after the lines
    EXPECT_EQ(validateLineDrop(rows, 40), 17);   // past the end
    // Articles: before the line of a first row, else appended.
    EXPECT_EQ(articleDropPosition(rows, 16), 2);
    EXPECT_EQ(articleDropPosition(rows, validateLineDrop(rows, 25)), lineAtEnd);
    // The third argument is the number of lines, which is also the answer when the drop is not on
    // a line: rows 17 and 32 both give 3, one past the last index.
    EXPECT_EQ(lineDropTarget(rows, 14, 3), 1);
    EXPECT_EQ(lineDropTarget(rows, 17, 3), 3);
    EXPECT_EQ(lineDropTarget(rows, 32, 3), 3);
}

TEST_F(DocumentWindowLogic, MovedLinesKeepTheirOrderUpwardsAndDownwards)
{
    const int doc = docWithLines(5);
    moveLines(docs(), doc, {1, 3}, 0);
    EXPECT_EQ(order(doc), "1,3,0,2,4");

    const int down = docWithLines(5);
    moveLines(docs(), down, {0, 1}, 4);  // before line 4
    EXPECT_EQ(order(down), "2,3,0,1,4");
    // Positions are meant, not names: the order is 2,3,0,1,4 now, so 0 and 4 are the lines named 2
    // and 4. Target 5 equals the line count.
    moveLines(docs(), down, {0, 4}, 5);  // to the end
    EXPECT_EQ(order(down), "3,0,1,2,4");
    moveLines(docs(), down, {1, 3}, 2);  // one from above t, one from below
    EXPECT_EQ(order(down), "3,0,2,1,4");
    moveLines(docs(), down, {2}, 2);     // onto itself
    EXPECT_EQ(order(down), "3,0,2,1,4");
    for (const Value& v : lines(down).items()) EXPECT_FALSE(v.toDict().contains(KEY("FormArtklMove")));
}

TEST_F(DocumentWindowLogic, CopiedLinesAreDeepCopiesAndMarkTheTargetChanged)
{
    const int doc = docWithLines(3);
    const int other = docWithLines(2);
    changeFlags().clearAll();
    copyLines(docs(), doc, doc, {0, 2}, 1);
    EXPECT_EQ(order(doc), "0,0,2,1,2");
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
    Dict copy = lines(doc).at(1).toDict();
    dicSetString(copy, KEY("ArtklBezeich"), QStringLiteral("x"));
    EXPECT_EQ(dicString(lines(doc).at(0).toDict(), KEY("ArtklBezeich")), "0");
    copyLines(docs(), other, doc, {4}, 0);
    EXPECT_EQ(order(other), "2,0,1");
}

TEST_F(DocumentWindowLogic, ALineDragFindsItsSourceOnlyWhileItsLinesAreWhereTheyWere)
{
    const int doc = docWithLines(4);
    // The line given twice is kept once, at its first place, so the drag holds 2 and then 0,
    // unsorted.
    const LineDrag drag = makeLineDrag(docs(), doc, {2, 0, 2});
    ASSERT_EQ(drag.lines.size(), 2u);
    const std::optional<LineDrag> back = decodeLineDrag(encodeLineDrag(drag));
    ASSERT_TRUE(back);
    std::vector<int64_t> found;
    EXPECT_EQ(resolveLineDrag(docs(), *back, &found), doc);
    EXPECT_EQ(found, (std::vector<int64_t>{2, 0}));
    // Damaged payloads are refused.
    QByteArray cut = encodeLineDrag(drag);
    cut.chop(1);
    EXPECT_FALSE(decodeLineDrag(cut));
    EXPECT_FALSE(decodeLineDrag(QByteArray("TVL1xxxxxxxxxxxxxxxx")));
    // A line that moved meanwhile, or a document that is gone, refuses the drop.
    moveFormArtkl(docs(), doc, 3, 0);
    EXPECT_EQ(resolveLineDrag(docs(), *back, &found), -1);
    LineDrag gone = drag;
    gone.document = 999999;
    EXPECT_EQ(resolveLineDrag(docs(), gone, &found), -1);
}

TEST_F(DocumentWindowLogic, TheInfoLineSumsTheSelectedLines)
{
    prefSetObject(KEY("SymbolEuro"), Value(QStringLiteral("€")));
    const Dict a = article(QStringLiteral("Beratung"), 11900);
    Dict art = articleNow(a);
    const int doc = addDoc(FaktKind::rechnung);
    docs().record(doc)->set(FaktBit::euro, true);
    for (int i = 0; i < 2; ++i) {
        Dict l = line(art, 100, 11900, 1900);  // 100.00 net
        // Bought at 60.00 net and sold at 100.00, each line earns 40.00, so two lines give the
        // 8000 cents and the 40 % of the sale expected below.
        dicSetLong(l, KEY("FormArtklEkNetto"), 6000);
        lines(doc).append(Value(l));
    }
    Dict sep;
    dicSetLong(sep, KEY("FormArtklType"), 1);
    lines(doc).append(Value(sep));
    SelectionInfo info = selectionInfo(docs(), doc, {0, 1});
    EXPECT_EQ(info.count, 2);
    EXPECT_EQ(info.sale, 20000);
    EXPECT_EQ(info.profit, 8000);
    EXPECT_EQ(infoLineText(docs(), doc, info, 0).toStdString(),
              "Markiert: 2  Summe: € 200,00  Gewinn: € 80,00 = 40%");
    // With this preference the profit is measured against the purchase price: 80.00 of 120.00 is
    // 66.67 %, shown rounded as 67 %.
    prefSetBool(KEY("GewinnProzAufEK"), true);
    info = selectionInfo(docs(), doc, {0, 1, 2});
    EXPECT_EQ(info.count, 3);  // the separator counts, adds nothing
    EXPECT_EQ(info.sale, 20000);
    EXPECT_NEAR(info.percent(), 66.67, 0.01);
    EXPECT_TRUE(infoLineText(docs(), doc, info, 150).endsWith(QStringLiteral("= 67% Dienstleistung: 1.5")));
    // For this kind the text shows the purchase sum, 2 times 60.00, and no profit.
    docs().record(doc)->fStatus = FaktKind::bestellung;
    EXPECT_EQ(infoLineText(docs(), doc, info, 0).toStdString(), "Markiert: 3  Summe: € 120,00");
}

TEST_F(DocumentWindowLogic, TheTitleNamesKindNumbersAndAddressee)
{
    const Dict p = addPerson(QStringLiteral("Müller<Hans"));
    const int doc = addDoc(FaktKind::rechnung);
    docs().record(doc)->fPersLink = int32_t(linkOf(p));
    EXPECT_EQ(formularWindowTitle(docs(), doc, false), QStringLiteral("Rechnung (Entwurf) an Hans Müller "));
    docs().record(doc)->fFakt_nr = 12;
    docs().record(doc)->setFRech_nr(40);
    docs().record(doc)->set(FaktBit::erledigt, true);
    // The flag argument adds the star and the done bit adds the tick. Both numbers appear because
    // they differ; below, where both are 12, one is enough.
    EXPECT_EQ(formularWindowTitle(docs(), doc, true), QStringLiteral("* Rechnung Nr.40  F-Nr.12 an Hans Müller ✓"));
    docs().record(doc)->setFRech_nr(12);
    EXPECT_EQ(faktTitle(docs(), doc, docs().record(doc)->fStatus), QStringLiteral("Rechnung Nr.12 an Hans Müller"));
    docs().record(doc)->fPersLink = 0;
    docs().record(doc)->fStatus = FaktKind::angebot;
    EXPECT_EQ(faktTitle(docs(), doc, docs().record(doc)->fStatus), QStringLiteral("Angebot F-Nr.12 an ? ?"));
}

TEST_F(DocumentWindowLogic, ANewDocumentTakesTheMarkedPersonAndIsFoundAfterTheSort)
{
    const Dict p = addPerson(QStringLiteral("Kunde AG"));
    addDoc(FaktKind::rechnung);
    prefSetLong(KEY("StartStatus"), FaktKind::auftrag);
    int opened = -1;
    Link openedLink = 0;
    // Sorting can give the document another index after the callback has run, so the test
    // remembers its link and compares that with the record at the returned index.
    const int doc = openFormular(docs(), false, p, [&](int i) {
        opened = i;
        openedLink = docs().record(i)->f_link;
        EXPECT_EQ(docs().record(i)->fPersLink, linkOf(p));  // the customer is there when the window opens
    });
    ASSERT_GE(doc, 0);
    EXPECT_EQ(docs().record(doc)->f_link, openedLink);
    EXPECT_EQ(docs().record(doc)->fPersLink, linkOf(p));
    EXPECT_EQ(docs().record(doc)->fStatus, FaktKind::auftrag);
    EXPECT_GE(opened, 0);

    // A letter ignores the StartStatus preference set above, and neither a person nor a callback
    // is required.
    const int letter = openFormular(docs(), true, std::nullopt, nullptr);
    ASSERT_GE(letter, 0);
    EXPECT_EQ(docs().record(letter)->fStatus, FaktKind::brief);
    EXPECT_EQ(docs().record(letter)->fPersLink, 0);
}

TEST_F(DocumentWindowLogic, HeaderChoicesChangeTheDocumentMarkItAndLayItOutAgain)
{
    Dict p = addPerson(QStringLiteral("Firma<"), 3);
    persAdrSetString(p, 1, KEY("IhrZeichen"), QStringLiteral("ab"));
    const int doc = addDoc(FaktKind::angebot);
    docs().record(doc)->fPersLink = int32_t(linkOf(p));
    // Runs one choice and checks that it marks the document list changed and asks for exactly one
    // new layout. The flags are cleared first, since a mark left by the choice before would hide a
    // missing one.
    auto expectChange = [&](const char* what, auto change) {
        changeFlags().clearAll();
        const int before = windows.redisplays;
        change();
        EXPECT_TRUE(changeFlags().listChanged("Faktur")) << what;
        EXPECT_EQ(windows.redisplays, before + 1) << what;
    };
    expectChange("kind", [&] { changeFakturKind(docs(), doc, FaktKind::rechnung); });
    EXPECT_EQ(docs().record(doc)->fStatus, FaktKind::rechnung);
    EXPECT_TRUE(docs().record(doc)->has2(FaktBit2::artChanged));
    EXPECT_EQ(windows.kindChanges, 1);
    expectChange("sub-state", [&] { setFakturSubStatus(docs(), doc, 2); });
    expectChange("layout", [&] { setFakturFormat(docs(), doc, 77); });
    expectChange("invoice address", [&] { setFakturRechAdr(docs(), doc, 12); });
    // Choosing 12, the second address, also brings its reference into the document: address index
    // 1 received "ab" above.
    EXPECT_EQ(dicString(docs().dict(doc), KEY("FaktIhrZeichen")), "ab");
    expectChange("delivery address", [&] { setFakturLiefAdr(docs(), doc, 13); });
    expectChange("delivery time", [&] { setFakturLieferzeit(docs(), doc, QStringLiteral("2 Wochen")); });
    expectChange("employee", [&] { setFakturMitarbeiter(docs(), doc, 0); });
    const Dict d = docs().dict(doc);
    EXPECT_EQ(dicLong(d, KEY("FaktGericht")), 2);
    EXPECT_EQ(dicLong(d, KEY("FormatLink")), 77);
    EXPECT_EQ(dicLong(d, KEY("FaktRechAdrLink")), 12);
    EXPECT_EQ(dicLong(d, KEY("FaktLieferIdx")), 13);
    EXPECT_EQ(dicString(d, KEY("FaktLieferzeit")), "2 Wochen");

    Array texts = docs().zusatztextArray();
    RichText t;
    t.append(QStringLiteral("Zahlbar sofort"), Dict());
    texts.append(Value(Dict{{KEY("Name"), Value("Sofort")}, {KEY("Link"), Value(5)}, {KEY("ZusatztextText"), Value(t)}}));
    expectChange("additional text", [&] { setFakturZusatztext(docs(), doc, 5); });
    EXPECT_EQ(dicAttributedString(docs().dict(doc), KEY("FaktZusatzText")).text(), QStringLiteral("Zahlbar sofort"));
    EXPECT_FALSE(dicAttributedString(docs().dict(doc), KEY("FaktZusatzText")).sameAs(t)) << "the document's own copy";
    ASSERT_EQ(zusatztextMenu(docs()).size(), 1u);

    // The address menus: one item per address, empty names by their role.
    const std::vector<RecordMenuItem> adr = rechLiefMenu(docs(), doc, true);
    ASSERT_EQ(adr.size(), 3u);
    EXPECT_EQ(adr[1].title, QStringLiteral("Lieferadresse"));
    EXPECT_EQ(adr[2].title, QStringLiteral("Ansprechpartner 2"));
    // True asks for the delivery address, which was set to 13, the third item; the invoice address
    // 12 would mark the second.
    EXPECT_TRUE(adr[2].marked);
}
