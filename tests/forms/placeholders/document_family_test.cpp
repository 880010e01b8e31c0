/*
 * Runs lines of document placeholders over one invoice and compares the printed kind, dates,
 * numbers, totals, payment terms, line values and pictures. OneDocument answers the engine's
 * questions about the document, DocumentPlaceholders registers it for the length of a case, and
 * invoice() fills it and points the record context at it. A case's setup then edits the document
 * through rec(), dict() or source. Values of the running line, such as unit prices and carry-over
 * sums, are not part of the document and go into lay instead.
 */
#include "forms/placeholders/PlaceholderFixture.h"

#include "core/settings/RecordImages.h"
#include "forms/neighbours/FormDocumentSource.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// One document at index 3, with its gross amounts per VAT slot.
class OneDocument : public FormDocumentSource {
public:
    Array formularFormatArray() override { return Array(); }
    std::optional<Dict> documentDictionary(int64_t index) override
    {
        // An index other than 3 yields no document, which lets a case move f_pos to 5 and check
        // that the names then stay unprinted.
        return index == 3 ? std::optional<Dict>(dict) : std::nullopt;
    }
    int documentKind(int64_t index) override { return index == 3 ? record.kind : -1; }
    std::optional<FormDocumentRecord> documentRecord(int64_t index) override
    {
        return index == 3 ? std::optional<FormDocumentRecord>(record) : std::nullopt;
    }
    // Kinds other than 4 are named too, yet <FART> is expected to be empty for kind 10, so an
    // empty result there does not come from this name.
    QString kindName(int kind) override { return kind == 4 ? QStringLiteral("Rechnung") : QStringLiteral("Angebot"); }
    // Returns the day set by invoice() whatever the index, so <FSKONTODATUM> checks the printing
    // of the day and not its calculation.
    std::optional<int64_t> skontoDueDay(int64_t) override { return skontoDay; }
    int64_t downPayments(const Dict&) override { return downPayment; }
    // The range check keeps the access inside the seven slots; a slot outside 0 to 6 counts as
    // having no amount.
    int64_t vatGross(const Dict&, int slot) override { return slot >= 0 && slot < 7 ? gross[size_t(slot)] : 0; }

    FormDocumentRecord record;
    Dict dict;
    std::optional<int64_t> skontoDay;
    int64_t downPayment = 0;
    std::array<int64_t, 7> gross{};
};

class DocumentPlaceholders : public PlaceholderFixture {
public:
    void SetUp() override
    {
        PlaceholderFixture::SetUp();
        // The engine is given the address of a member, so the source is registered after the base
        // fixture is up and withdrawn first in TearDown.
        setFormDocumentSource(&source);
    }
    void TearDown() override
    {
        setFormDocumentSource(nullptr);
        PlaceholderFixture::TearDown();
    }
    // Invoice 2026-17, document 815, of 1 March 2026 over 119,00 gross at
    // 19 % and 10,70 at 7 %, paid by a method of 14 days with 2 % in 8.
    void invoice()
    {
        // runCases uses one fixture object for all its cases, and SetUp and TearDown leave this
        // member's contents alone. Without the fresh start, a down payment or a changed date from
        // one case would reach the next.
        source = OneDocument();
        FormDocumentRecord& r = source.record;
        r.kind = 4;
        // The index selects the kind of date: 4 is printed by <FRECHDATUM>, 1 by <FAUFTRAGDATUM>
        // and 3 by <FLIEFERDATUM>. The values are day numbers, and 0 means that there is no such
        // date.
        r.dates[4] = day(2026, 3, 1);
        r.dates[1] = day(2026, 2, 20);
        r.earliestDate = day(2026, 2, 20);
        r.faktNr = 815;
        r.rechNr = 17;
        // The totals must agree with the slots below, in hundredths: 11900 + 1070 = 12970 gross,
        // and 10000 + 1000 = 11000 net.
        r.sumBrutto = 12970;
        r.sumNetto = 11000;
        r.zahlartLink = 960;
        source.gross[2] = 11900;
        source.gross[1] = 1070;
        source.skontoDay = day(2026, 3, 9);
        Array z = pers->zahlarten().data();
        // The method is added only if its Link is not there yet, because the picture test calls
        // invoice() several times on the same persons. SkontoProz is in hundredths of a percent,
        // so 200 is 2 %.
        if (pers->zahlarten().indexOfLink(960) < 0)
            z.append(Value(Dict{{KEY("Link"), Value(960)}, {KEY("Name"), Value("14 Tage, 2 % Skonto in 8 Tagen")},
                            {KEY("Zahlfrist"), Value(14)}, {KEY("Skontofrist"), Value(8)}, {KEY("SkontoProz"), Value(200)}}));
        pers->zahlarten().reset();
        Dict& d = source.dict;
        d = Dict();
        dicSetString(d, KEY("FaktUnsZeichen"), "EM");
        dicSetString(d, KEY("FaktIhrZeichen"), "HM");
        dicSetString(d, KEY("FaktKundenNr"), "K-100");
        dicSetString(d, KEY("Remark"), "eilig");
        dicSetString(d, KEY("FaktLieferzeit"), "2 Wochen");
        dicSetString(d, KEY("OrderId"), "W-55");
        dicSetDouble(d, KEY("Gewicht"), 2500);
        dicSetDouble(d, KEY("Volumen"), 0.5);
        dicSetMoney(d, KEY("Gewinn"), 4000);
        dicSetMoney(d, KEY("DLNetto"), 1000);
        dicSetMoney(d, KEY("DLBrutto"), 1190);
        // Must be the index that OneDocument answers to; with another one the document's names are
        // left as they stand.
        recordContext.f_pos = 3;
    }
    FormDocumentRecord& rec() { return source.record; }
    Dict& dict() { return source.dict; }
    OneDocument source;
};

// Dereferences the result unchecked, so the arguments must form a valid date and time.
Date dateTime(int y, int m, int d, int h, int min) { return *dateFromComponents(y, m, d, h, min, 0); }

} // namespace

TEST_F(DocumentPlaceholders, KindDatesAndNumbers)
{
    // <FJAHR>, <FMONAT> and <FTAG> give 20 February, the earliest date, while <FRECHJAHR> goes by
    // the invoice. Without a delivery date <FLIEFERDATUM> is empty, but <FLIEFRECHDATUM> falls
    // back to the invoice date. A "+7" after the name adds days, taking 1 March to 8 March.
    // <FTEXTAUFTRAG> prints its word only while the order date is set.
    runCases(
        {
            {"<FART> <FNR> <FRECHNR>", "Rechnung 815 17"},
            {"[<FART>]", "[]", [this] { rec().kind = 10; }},
            {"<FDATUM,,D> <FRECHDATUM> <FAUFTRAGDATUM>", "01.03.2026 01.03.26 20.02.26"},
            {"[<FLIEFERDATUM>]<FLIEFRECHDATUM>", "[]01.03.26"},
            {"<FLIEFRECHDATUM>", "25.02.26", [this] { rec().dates[3] = day(2026, 2, 25); }},
            // an invoice without its date: today
            {"<FDATUM,,D>", "01.03.2026",
             [this] {
                 rec().dates[4] = 0;
                 setToday(QDate(2026, 3, 1));
             }},
            {"<FDATUM+7,,D>", "08.03.2026"},
            {"<FJAHR> <FMONAT> <FTAG>", "2026 2 20"},
            {"<FRECHJAHR> <FRECHJAHR2>", "2026 26"},
            // a draft has no numbers
            {"<FNR> <FRECHNR>", "*** ***",
             [this] {
                 rec().faktNr = 0;
                 rec().rechNr = 0;
             }},
            // before 2006 the document number stood for the invoice number
            {"<FRECHNR>", "815",
             [this] {
                 // Both changes are needed: a missing invoice number is replaced by 815 only for
                 // an old document. The next case keeps the date in 2026 and gets "***".
                 rec().rechNr = 0;
                 rec().earliestDate = day(2005, 6, 1);
             }},
            {"<FRECHNR>", "***", [this] { rec().rechNr = 0; }},
            {"<FVORABDATUM> <FPREISANFRAGEDATUM>", "02.01.26 03.01.26",
             [this] {
                 // Index 11 feeds <FVORABDATUM> and index 12 <FPREISANFRAGEDATUM>.
                 rec().dates[11] = day(2026, 1, 2);
                 rec().dates[12] = day(2026, 1, 3);
             }},
            {"<FUNSZEICH> <FIHRZEICH> <FBEMERK> <FLIEFERZEIT>", "EM HM eilig 2 Wochen"},
            {"<FSHOPID> <FORDERID>", "W-55 W-55"},
            {"<FREFERENZ>", "Kd-Nr: K-100 Fakt-Nr: 815/2026"},
            {"[<FSRCFAKTNR>]", "[]"},
            {"<FSRCFAKTNR>", "700", [this] { dicSetLong(dict(), KEY("SrcFaktNr"), 700); }},
            {"<FTEXTAUFTRAG>", "Auftrag"},
            {"[<FTEXTAUFTRAG>]", "[]", [this] { rec().dates[1] = 0; }},
            {"[<FERLEDIGT>]", "[ ]"},
            {"<FERLEDIGT>", "E", [this] { rec().done = true; }},
            {"[<FERINNERUNG>]", "[]"},
            {"<FERINNERUNG,,D>", "10.04.2026", [this] { dicSetDate(dict(), KEY("RemindTime"), dateTime(2026, 4, 10, 9, 0)); }},
            {"<FBEGINDATUM> <FBEGINZEIT>-<FENDEZEIT>", "02.03.26 10:00-12:30",
             [this] {
                 dicSetDate(dict(), KEY("FaktBeginDate"), dateTime(2026, 3, 2, 10, 0));
                 dicSetDate(dict(), KEY("FaktEndeDate"), dateTime(2026, 3, 2, 12, 30));
             }},
            // no document in the context's slot: the names are not this family's
            {"<FNR>", "<FNR>", [] { recordContext.f_pos = 5; }},
        },
        [this] { invoice(); });
}

// The cash discount is 2 % of 129,70, that is 2,59, leaving 127,11. A down payment of 50,00 comes
// off afterwards and does not reduce the discount: 127,11 - 50,00 = 77,11. The payment date is the
// invoice date plus 14 days, 15 March, unless ValutaDate replaces it. The document discount is 10
// % of 129,70, printed as -12,97.
TEST_F(DocumentPlaceholders, TotalsVatAndPayment)
{
    // Builds a setup that puts the line into the VAT row of a slot. The inner lambda copies the
    // number, since it runs long after this call has returned.
    auto slot = [](int64_t s) { return [s] { recordContext.mwstIdx = s; }; };
    // VAT is gross less net: 129,70 - 110,00 = 19,70. The format D multiplies by the factor 1.08,
    // so 129,70 becomes 140,08. An addition after the name is in hundredths and comes before the
    // conversion: "+100" gives 130,70, and "+050" with D gives 130,20 * 1.08 = 140,62. For
    // <FGEWICHTDPD> a weight of 2500 counts as 3 and 2000 as 2.
    runCases(
        {
            {"<FNETTO> <FMWST> <FBRUTTO>", "110,00 19,70 129,70"},
            {"<FBRUTTO,,D> <FBRUTTO,,W>", "140,08  - Eins - Zwei - Neun -"},
            {"<FBRUTTO+100>", "130,70"},
            {"<FBRUTTO+050,,D>", "140,62"},
            {"<FMWST1> <FMWST2> <FMWST3>", "0,70 19,00 0,00"},
            // the VAT row of slot 2
            {"<FNETTOX> <FMWSTX> <FBRUTTOX>", "100,00 19,00 119,00", slot(2)},
            // outside a VAT row the shorter name takes it, and the "X" closes it
            {"<FNETTOX>", "110,00>"},
            {"<FBRUTTOX>|<FMWSTX>", "129,70>|19,70>"},
            {"<FANZAHLUNG-> <FREST>", "-50,00 79,70", [this] { source.downPayment = 5000; }},
            {"<FREST>", "129,70"},
            {"<FGEWINN> <FDLNETTO> <FDLBRUTTO> <FDLMWST>", "40,00 10,00 11,90 1,90"},
            // the document discount, negative, over every slot
            {"<FRAB_PROZ> <FRABATT>", "10 -12,97", [this] { dicSetDouble(dict(), KEY("RabProz"), 10); }},
            {"<FZAHLART>", "14 Tage, 2 % Skonto in 8 Tagen"},
            {"<FZAHLFRIST> <FSKONTOFRIST> <FSKONTOSATZ>", "14 8 2"},
            {"<FSKONTOSUM> <FSKONTODIFF>", "127,11 2,59"},
            {"<FSKONTOSUM>", "77,11", [this] { source.downPayment = 5000; }},
            {"<FSKONTODATUM>", "09.03.26"},
            {"<FZAHLDATUM,,D>", "15.03.2026"},
            {"<FZAHLDATUM,,D>", "20.03.2026", [this] { dicSetDate(dict(), KEY("ValutaDate"), dateTime(2026, 3, 20, 0, 0)); }},
            {"[<FGEZAHLTDATUM>]", "[]"},
            {"<FGEZAHLTDATUM>", "20.03.26", [this] { dicSetDate(dict(), KEY("ValutaDate"), dateTime(2026, 3, 20, 0, 0)); }},
            {"<FGEWICHT> <FGEWICHT/1000> <FGEWICHTDPD> <FVOLUMEN>", "2.500 2,5 3 0,5"},
            {"<FGEWICHTDPD>", "2", [this] { dicSetDouble(dict(), KEY("Gewicht"), 2000); }},
            // carry-over sums: nothing on a page without one
            {"[<FSUMME>]", "[]"},
            {"<FSUMME>", "12,34", [] { lay.runningTotal = 1234; }},
            {"<FTEILSUMME>", "56,78", [] { lay.subtotal = 5678; }},
        },
        [this] { invoice(); });
}

TEST_F(DocumentPlaceholders, LineValues)
{
    // Amounts, days and the stock rest are hundredths, so 150 days print as 1,5 and a rest of 1200
    // as 12. The Float values are plain numbers and keep up to three decimals: 9.0036 prints as
    // 9,004. <ARABATTEURO> is the difference of the unit prices, 10,00 - 9,00 = 1,00.
    auto line = [] {
        lay.unitPrice = 1000;
        lay.unitPriceFloat = 10.004;
        lay.discUnitPrice = 900;
        lay.discUnitPriceFloat = 9.0036;
        lay.lastUnitPrice = 1100;
        lay.lineTotal = 2700;
        lay.days = 150;
        lay.lineWeight = 4.5;
        lay.lineVolume = 0.125;
        lay.stockRest = 1200;
    };
    // Adds the line's own record to the context. The values in lay do not replace it: after line()
    // alone, <ARABATT> stays in the text unprinted. FormArtklRabatt is in hundredths, so 1000
    // prints as 10.
    auto withLine = [line] {
        line();
        Dict l;
        dicSetLong(l, KEY("FormArtklRabatt"), 1000);
        dicSetDate(l, KEY("FormArtklBeginDate"), dateTime(2026, 3, 2, 8, 0));
        dicSetDate(l, KEY("FormArtklEndeDate"), dateTime(2026, 3, 4, 17, 15));
        recordContext.formArtkl = l;
    };
    // <FPOS> raises the position before printing it, so from 3 the first gives 4 and the second 5;
    // using the name twice in a line uses up two numbers.
    runCases(
        {
            {"<AEINZELOHNE> <AEINZEL> <ARABATTEURO> <APREISPE> <AGESAMT>", "10,00 9,00 1,00 11,00 27,00", line},
            {"<AEINZELOHNEFL> <AEINZELFL>", "10,004 9,004", line},
            {"<AEINZELOHNEFL,,2>", "10,00", line},
            {"<ATAGE> <AGESGEWICHT> <AGESVOLUMEN> <FBESTANDREST>", "1,5 4,5 0,125 12", line},
            // the line's own values only with a line in the context
            {"<ARABATT>|<ABEGINDATUM> <ABEGINZEIT>|<AENDEDATUM> <AENDEZEIT>", "10|02.03.26 08:00|04.03.26 17:15", withLine},
            {"<ARABATT>|<ABEGINZEIT>", "<ARABATT>|<ABEGINZEIT>", line},
            // each position counts on
            {"<FPOS> <FPOS>", "4 5", [] { lay.posNr = 3; }},
            // the text of a text line; none: not this family's
            {"<FTEXT>", "Montage", [] { lay.lineText = QStringLiteral("Montage"); }},
            {"<FTEXT>", "<FTEXT>"},
            {"<FINFOFIX>", "Bitte beachten", [] { lay.pendingText = RichText(QStringLiteral("Bitte beachten")); }},
        },
        [this] { invoice(); });
}

TEST_F(DocumentPlaceholders, PicturesOfTheDocument)
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture has to lie in the data folder under this name before the row is placed, because
    // <FQRCODE> is given no picture by the test itself.
    ASSERT_TRUE(red.save(dataFolder() + "QR-CODE.png"));
    startLine(QStringLiteral("<FQRCODE,,30>"));
    invoice();
    placeLine();
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows.rows[0].items.size(), 1u);
    const std::optional<AttachmentInfo> qr = attachmentOf(rows.rows[0].items[0].text.runs().front().attributes);
    ASSERT_TRUE(qr);
    // The format is a width in millimetres and the attachment is measured in points: 30 *
    // 2.8346457 = 85.04.
    EXPECT_NEAR(qr->size.width(), 30 * 2.8346457, 0.01) << "a square of 30 mm";

    // Three pictures of 200 points on a text width of 178 mm (504.6 points): two a row.
    Array pictures;
    for (int i = 0; i < 3; ++i) {
        Dict p;
        p.set(KEY("Image"), Value(imageData(red)));
        dicSetDouble(p, KEY("ImageWidth"), 200);
        pictures.append(Value(p));
    }
    startLine(QStringLiteral("<FAUFNAEHERBILDER>"));
    invoice();
    // Set after startLine(), like the other line values, so that the new run does not begin
    // without them.
    lay.pictureList = pictures;
    tavo.textWidth = 178;
    ASSERT_EQ(place_row(QStringLiteral("#X"), missingReport, 61, -1), 0);
    std::vector<size_t> perRow;
    // Each picture stands in the text as one character, so the length of the item's text is the
    // number of pictures in the row. Two take 400 points and a third would need 600, more than the
    // 504.6 available.
    for (const LayoutRow& r : rows.rows) perRow.push_back(r.items.empty() ? 0 : size_t(r.items[0].text.length()));
    EXPECT_EQ(perRow, (std::vector<size_t>{2, 1}));
    // The index has moved past the last picture, which shows that the list is used up and no
    // further row is due.
    EXPECT_EQ(lay.pictureIdx, 3);

    // A picture wider than the text still gets a row, and the line ends.
    Dict wide;
    wide.set(KEY("Image"), Value(imageData(red)));
    // At 900 points this picture would not fit into an empty row either, so waiting for a row with
    // enough room would never place it.
    dicSetDouble(wide, KEY("ImageWidth"), 900);
    startLine(QStringLiteral("<FAUFNAEHERBILDER>"));
    invoice();
    lay.pictureList = Array{Value(wide)};
    ASSERT_EQ(place_row(QStringLiteral("#X"), missingReport, 61, -1), 0);
    EXPECT_EQ(rows.size(), 1);
}
