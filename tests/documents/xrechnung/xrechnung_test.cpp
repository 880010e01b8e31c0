/*
 * Tests the output of documents as electronic invoices in XML: the elements and sums written, the
 * refusal of incomplete or unsuitable documents, and a failed write that must leave the earlier
 * file intact. invoice() builds a document from complete customer and seller data, and the cases
 * then change or remove something. saveXRechnung() writes the file, elements() flattens it to a
 * map of paths and values, and the test compares that map with expected values and the document's
 * totals. Answers to the program's questions are queued in prompts before saving. Where the
 * official rules are present, the files also go through an external validator.
 */
#include "documents/totals/TotalsFixture.h"

#include "articles/functions/ArticleTypes.h"
#include "core/files/AtomicWrite.h"
#include "core/messages/MessageBoxes.h"
#include "core/units/Vat.h"
#include "documents/xrechnung/XRechnung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QProcess>
#include <QXmlStreamReader>
#include <cerrno>
#include <functional>
#include "support/XRechnungRules.h"

#include <gtest/gtest.h>

namespace {

// The texts of an e-invoice by element path without prefixes ("LegalMonetaryTotal/PayableAmount").
QMultiMap<QString, QString> elements(const QByteArray& xml)
{
    QMultiMap<QString, QString> out;
    QXmlStreamReader r(xml);
    QStringList path;
    QString text;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
            // Text is cleared at each start and end tag, so an element with children gets only
            // what follows its last child, normally white space that is trimmed to an empty
            // string.
            text.clear();
            // Dropping the first path entry, the root, lets invoice and credit note share the
            // paths below it. Attributes get the element's path with @ and their name.
            for (const QXmlStreamAttribute& a : r.attributes())
                out.insert(path.mid(1).join('/') + QLatin1Char('@') + a.name().toString(), a.value().toString());
        } else if (r.isCharacters()) {
            // The reader may hand out one text in several pieces, so they are joined.
            text += r.text();
        } else if (r.isEndElement()) {
            out.insert(path.mid(1).join('/'), text.trimmed());
            path.removeLast();
            text.clear();
        }
    }
    // A syntax error also ends the loop; without this check a broken file would look like one that
    // merely lacks elements.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// Today is 2026-03-10.
class XRechnungTest : public TotalsFixture {
protected:
    void SetUp() override
    {
        TotalsFixture::SetUp();
        setClock(&clock);
        const std::pair<const char*, const char*> seller[] = {
            {"XRechName", "Müller & Söhne GmbH"}, {"XRechStreet", "Hauptstraße 1"}, {"XRechPLZ", "10115"},
            {"XRechOrt", "Berlin"},  {"XRechLand", "DE"},  {"XRechUmstID", "DE123456789"},
            {"XRechTel", "030 123456"}, {"XRechEmail", "rechnung@mueller.example"},
            {"XRechKtoIBAN", "DE02120300000000202051"}, {"XRechKtoInhaber", "Müller & Söhne GmbH"},
        };
        for (auto [k, v] : seller) prefSetValue(Key(k), Value(QString::fromUtf8(v)));
        customer = addPerson(QString(), 2);
        resetCustomer();
        zahlart14 = dicLong(pers->zahlartArray().at(3).toDict(), KEY("Link"));  // 14 days, 2 % in 8 days
        // The article has no price of its own, as net() gives each line its price.
        widget = article(QStringLiteral("Widget"), 0);
        dicSetString(widget, KEY("ArtklNr"), QStringLiteral("W-1"));
    }
    // The customer with every value the e-invoice needs, as each case starts from.
    void resetCustomer()
    {
        persAdrSetString(customer, 0, KEY("Name1"), QStringLiteral("Stadt & Land > Nord"));
        dicSetString(customer, KEY("Nr"), QStringLiteral("K-100"));
        dicSetString(customer, KEY("LeitwegID"), QStringLiteral("04011000-12345-67"));
        persAdrSetString(customer, 0, KEY("Strasse"), QStringLiteral("Rathausplatz 2"));
        persAdrSetString(customer, 0, KEY("PLZ"), QStringLiteral("20095"));
        persAdrSetString(customer, 0, KEY("Ort"), QStringLiteral("Hamburg"));
        persAdrSetString(customer, 0, KEY("Land"), QStringLiteral("Deutschland"));
        persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("einkauf@nord.example"));
        persAdrSetString(customer, 0, KEY("RechE-Mail"), QStringLiteral("rechnungen@nord.example"));
    }
    void TearDown() override
    {
        setAtomicWriteFailureForTest(false);
        // The clock is a member of this fixture, so the program must let go of it before the
        // fixture is destroyed.
        setClock(nullptr);
        TotalsFixture::TearDown();
    }
    // A net invoice (or another kind) of the customer with the lines, its totals computed.
    int invoice(std::initializer_list<Dict> ls, int kind = FaktKind::rechnung)
    {
        const int i = doc(kind, ls);
        FaktRecord& r = rec(i);
        // Dated 2 March, with the 14 day term this is due on 16 March, the date the shapes expect.
        r.dateOld[kind] = day(2026, 3, 2);
        r.fFakt_nr = 815;
        // Only an invoice gets an invoice number. A credit note is left with 815, which then
        // becomes its ID in the file.
        if (kind == FaktKind::rechnung) r.setFRech_nr(2026017);
        r.fPersLink = int32_t(linkOf(customer));
        r.fZahlartLink = int32_t(zahlart14);
        r.set(FaktBit::netto, true);
        r.set(FaktBit::euro, true);
        Dict d = docs().dict(i);
        // 11 names the customer's first address, the one resetCustomer() fills in.
        dicSetLong(d, KEY("FaktRechAdrLink"), 11);
        return i;
    }
    // A line of the widget article at a net unit price (cents) and VAT rate.
    Dict net(int64_t quantity, int64_t netPrice, int rate)
    {
        // Lines store gross prices, so the net price is raised first: 10000 cents at rate 1900,
        // which is 19 %, gives 11900. Quantities are in hundredths, so 100 is one piece.
        return line(widget, quantity, grossFromNet(netPrice, rate), rate);
    }
    QString file(const char* name) const { return dataFolder() + QString::fromLatin1(name); }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(10, 0))};
    Dict customer, widget;
    int64_t zahlart14 = 0;
};

struct Shape {
    const char* name;
    // Called once the customer is reset, so a shape may change the customer freely.
    std::function<int()> make;
    // Values by element path the file must carry.
    std::vector<std::pair<QString, QString>> expected;
};
} // namespace

// The shapes of e-invoice the program writes; each file must pass the official
// rules, and its totals must be the document's own.
TEST_F(XRechnungTest, EveryShapePassesTheOfficialRules)
{
    const Dict textArticle = [this] {
        Dict a = article(QStringLiteral("Trenner"), 0);
        dicSetLong(a, KEY("FormArtklType"), typeTrennfeld);
        return a;
    }();
    const Shape shapes[] = {
        {"net invoice at 19 %",
         [this] { return invoice({net(100, 10000, 1900)}); },
         {{"InvoiceTypeCode", "380"}, {"ID", "2026017"}, {"IssueDate", "2026-03-02"}, {"DueDate", "2026-03-16"},
          {"BuyerReference", "04011000-12345-67"}, {"TaxTotal/TaxAmount", "19.00"},
          {"LegalMonetaryTotal/PayableAmount", "119.00"}, {"InvoiceLine/ID", "0"},
          {"AccountingCustomerParty/Party/PostalAddress/Country/IdentificationCode", "DE"},
          {"AccountingCustomerParty/Party/EndpointID", "rechnungen@nord.example"},
          {"AccountingCustomerParty/Party/Contact/ElectronicMail", "einkauf@nord.example"},
          {"PaymentMeans/PaymentID", "Kd-Nr: K-100 Rech-Nr: 2026017"}}},
        {"three rates with 0 %, cash discount, a down payment and the tax number",
         [this] {
             // This stays set for the later shapes, as only the customer is reset between them.
             prefSetValue(KEY("OwnerSteuer"), Value(QStringLiteral("27/123/45678")));
             // 3 x 19.99 at 19 %, 7 x 3.33 at 7 % and 1 x 50.00 at 0 %; the last is the taxable
             // amount of 50.00 expected in category Z.
             const int i = invoice({net(300, 1999, 1900), net(700, 333, 700), net(100, 5000, 0)});
             rec(i).set(FaktBit::skonto, true);
             docs().dict(i).set(KEY("AnzahlungArray"), Value(Array{Value(Dict{{KEY("Betrag"), Value::int64(5000)}})}));
             return i;
         },
         {{"PaymentTerms/Note", "#SKONTO#TAGE=8#PROZENT=2.00#"}, {"LegalMonetaryTotal/PrepaidAmount", "50.00"},
          {"TaxTotal/TaxSubtotal/TaxCategory/ID", "Z"}, {"TaxTotal/TaxSubtotal/TaxableAmount", "50.00"},
          {"AccountingSupplierParty/Party/PartyTaxScheme/CompanyID", "27/123/45678"}}},
        {"line and document discounts over two rates, one line not discountable",
         [this] {
             Dict a = net(300, 1234, 1900), b = net(150, 999, 700), c = net(100, 4999, 1900);
             // Counted in hundredths of a percent, while RabProz below holds the percentage
             // itself.
             dicSetLong(a, KEY("FormArtklRabatt"), 1250);  // 12.5 %
             dicSetBool(c, KEY("FormArtklNoRabatt"), true);
             const int i = invoice({a, b, c});
             rec(i).set(FaktBit::rabatt, true);
             Dict d = docs().dict(i);
             dicSetDouble(d, KEY("RabProz"), 3.0);
             return i;
         },
         {{"AllowanceCharge/AllowanceChargeReason", "Rabatt"}, {"AllowanceCharge/ChargeIndicator", "false"}}},
        {"quantities 2.5 and 1,000,000, a line taken back",
         [this] { return invoice({net(250, 1000, 1900), net(100000000, 1, 700), net(-100, 500, 1900)}); },
         {{"InvoiceLine/InvoicedQuantity", "2.5"}, {"InvoiceLine/Price/PriceAmount", "10"},
          {"InvoiceLine/InvoicedQuantity", "1000000"}, {"InvoiceLine/LineExtensionAmount", "10000.00"},
          {"InvoiceLine/Price/PriceAmount", "0.01"}, {"InvoiceLine/InvoicedQuantity", "-1"},
          {"InvoiceLine/LineExtensionAmount", "-5.00"}, {"InvoiceLine/Price/PriceAmount", "5"}}},
        {"texts with & < > and umlauts, a control character, a separator line left out",
         [this, textArticle] {
             Dict a = net(100, 2500, 1900);
             dicSetString(a, KEY("ArtklBezeich"), QStringLiteral("Schrauben & Dübel <M8> \"verzinkt\""));
             // The escape ends before the first m, as m is no hex digit. XML 1.0 does not allow
             // this control character, so the file has a space there: "6 mm".
             a.set(KEY("FormArtklText"), Value(RichText(QStringLiteral("Größe: 8 > 6\x01mm"))));
             // The separator takes index 0 and is not written, so the real line keeps its index 1
             // as its ID; the IDs are not counted afresh.
             Dict sep = line(textArticle, 0, 0, 0);
             dicSetLong(sep, KEY("FormArtklType"), typeTrennfeld);
             return invoice({sep, a});
         },
         {{"InvoiceLine/ID", "1"}, {"InvoiceLine/Item/Name", "Schrauben & Dübel <M8> \"verzinkt\""},
          {"InvoiceLine/Item/Description", "Größe: 8 > 6 mm"},
          {"AccountingSupplierParty/Party/PartyLegalEntity/RegistrationName", "Müller & Söhne GmbH"},
          {"AccountingCustomerParty/Party/PartyLegalEntity/RegistrationName", "Stadt & Land > Nord"}}},
        {"a customer without routing id",
         [this] {
             customer.remove(KEY("LeitwegID"));
             // The answer must be queued before saving, which asks the question. The customer
             // number K-100 then takes the place of the routing id.
             prompts.answer(QStringLiteral("Ohne ID erstellen"));
             return invoice({net(100, 10000, 1900)});
         },
         {{"BuyerReference", "K-100"}}},
        {"a credit note without an invoice number, stored negative",
         [this] { return invoice({net(-200, 4000, 1900)}, FaktKind::gutschrift); },
         {{"CreditNoteTypeCode", "381"}, {"ID", "815"}, {"CreditNoteLine/CreditedQuantity", "2"},
          {"LegalMonetaryTotal/PayableAmount", "95.20"}, {"PaymentMeans/PaymentDueDate", "2026-03-16"}}},
    };

    struct Written {
        const char* name;
        QString path;
    };
    std::vector<Written> written;
    int n = 0;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        resetCustomer();
        const int i = s.make();
        totals(i);  // the document's own totals, as its output computes them
        const QString path = dataFolder() + QStringLiteral("shape%1.xml").arg(++n);
        ASSERT_EQ(saveXRechnung(docs(), i, path), XRechnungSaved::Written);
        const QByteArray xml = read(path);
        ASSERT_FALSE(xml.isEmpty());
        const QMultiMap<QString, QString> e = elements(xml);
        for (const auto& [key, value] : s.expected)
            EXPECT_TRUE(e.values(key).contains(value)) << key.toStdString() << " = " << value.toStdString()
                                                       << ", written: " << e.values(key).join(", ").toStdString();
        // The sums are the document's, to the cent.
        const QString total = QStringLiteral("LegalMonetaryTotal/");
        // A credit note stored negative is written positive: 2 x 40.00 net is stored as -8000 and
        // written as 80.00, with tax 95.20. An invoice keeps its sign even with a line taken back.
        const int64_t sign = rec(i).fSum_netto < 0 && rec(i).fStatus == FaktKind::gutschrift ? -1 : 1;
        // Rounding is needed, as a decimal such as 95.20 has no exact double and cutting it off
        // could lose a cent.
        auto cents = [](const QString& t) { return int64_t(qRound64(t.toDouble() * 100)); };
        EXPECT_EQ(cents(e.value(total + "TaxExclusiveAmount")), sign * rec(i).fSum_netto);
        EXPECT_EQ(cents(e.value(total + "TaxInclusiveAmount")), sign * rec(i).fSum_brutto);
        // The decimal type of XML Schema knows no exponent, so a value such as 1e+06 would be
        // invalid.
        for (const QString& amount : e.values("InvoiceLine/Price/PriceAmount") + e.values("LegalMonetaryTotal/PayableAmount"))
            EXPECT_FALSE(amount.contains('e')) << "no exponent: " << amount.toStdString();
        // Files are only collected here, so the checks above run even where the validator is
        // missing.
        written.push_back({s.name, path});
        EXPECT_TRUE(prompts.done());
    }

    const QString validator = xrechnungValidatorPath();
    if (!xrechnungRulesPresent())
        GTEST_SKIP() << "the official XRechnung rules are not here (" << validator.toStdString() << "): files not validated";
    // Three at a time: each run starts two JVMs.
    for (size_t from = 0; from < written.size(); from += 3) {
        // QProcess can be neither copied nor moved, hence the pointers. If the assertion below
        // leaves the test early, their destruction ends the processes still running.
        std::vector<std::unique_ptr<QProcess>> runs;
        for (size_t k = from; k < std::min(written.size(), from + 3); ++k) {
            runs.push_back(std::make_unique<QProcess>());
            // Joins error output to the normal output, so readAll() below shows both when a file
            // fails.
            runs.back()->setProcessChannelMode(QProcess::MergedChannels);
            runs.back()->start(QStringLiteral("bash"), {validator, written[k].path});
        }
        for (size_t k = 0; k < runs.size(); ++k) {
            QProcess& p = *runs[k];
            // Waits up to two minutes for each process; k counts within the batch, so the name is
            // at from + k.
            ASSERT_TRUE(p.waitForFinished(120000)) << written[from + k].name;
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0) << written[from + k].name << ":\n" << p.readAll().toStdString();
        }
    }
}

// The cases start from complete data and then change or remove something. Missing values are
// gathered and reported in a single message, separated by |, and not one at a time. An offer and a
// cancelled question are refused silently.
TEST_F(XRechnungTest, RefusalsShowTheirMessageAndWriteNothing)
{
    const QString missing = QStringLiteral("Pflichtangabe \"%1\" fehlt");
    struct Case {
        const char* what;
        std::function<int()> make;
        QString message;  // empty: no message
    };
    const Case cases[] = {
        {"a gross invoice",
         [this] {
             const int i = invoice({net(100, 10000, 1900)});
             rec(i).set(FaktBit::netto, false);
             return i;
         },
         QStringLiteral("||Es können nur Netto-Rechnungen als XRechnung ausgegeben werden, da es sonst zu "
                        "Rundungsfehlern kommt.")},
        {"an offer", [this] { return invoice({net(100, 10000, 1900)}, FaktKind::angebot); }, {}},
        {"no customer",
         [this] {
             const int i = invoice({net(100, 10000, 1900)});
             rec(i).fPersLink = 0;
             return i;
         },
         QStringLiteral("Empfänger fehlt")},
        {"no routing id, cancelled",
         [this] {
             customer.remove(KEY("LeitwegID"));
             prompts.answer(QStringLiteral("Abbrechen"));
             return invoice({net(100, 10000, 1900)});
         },
         {}},
        {"no invoice number, seller name or VAT id",
         [this] {
             prefSetValue(KEY("XRechName"), Value(QString()));
             // Blanks alone count as missing.
             prefSetValue(KEY("XRechUmstID"), Value(QStringLiteral("  ")));
             const int i = invoice({net(100, 10000, 1900)});
             // Unlike a credit note, an invoice does not fall back on 815, which is still set.
             rec(i).setFRech_nr(0);
             return i;
         },
         missing.arg("Rechnungsnummer (BT-1)") + '|' + missing.arg("Umsatzsteuer-ID (BT-31)") + '|'
             + missing.arg("Name des Verkäufers (BT-27)")},
        {"buyer without name, town and e-mail, a line without name",
         [this] {
             persAdrSetString(customer, 0, KEY("Name1"), QString());
             persAdrSetString(customer, 0, KEY("Ort"), QString());
             persAdrSetString(customer, 0, KEY("E-Mail"), QString());
             // The general address is empty and this one does not have the form of an e-mail
             // address, so neither is accepted.
             persAdrSetString(customer, 0, KEY("RechE-Mail"), QStringLiteral("keine"));
             Dict l = net(100, 10000, 1900);
             l.remove(KEY("ArtklBezeich"));
             // The name is cleared in the line and in its article, so that neither can supply it.
             dicSetString(widget, KEY("ArtklBezeich"), QString());
             return invoice({l});
         },
         missing.arg("E-Mail des Käufers (BT-49)") + '|' + missing.arg("Ort des Käufers (BT-52)") + '|'
             + missing.arg("Name des Käufers (BT-44)") + '|' + missing.arg("Artikelbezeichnung (BT-153)")},
        {"a country the table does not know",
         [this] {
             persAdrSetString(customer, 0, KEY("Land"), QStringLiteral("Atlantis"));
             return invoice({net(100, 10000, 1900)});
         },
         QStringLiteral("Land \"Atlantis\" ist nicht in der Länder-Tabelle")},
        {"an invoice of text lines only",
         [this] {
             Dict sep = net(0, 0, 0);
             // A separator line is not written, so the file would have no position at all.
             dicSetLong(sep, KEY("FormArtklType"), typeTrennfeld);
             return invoice({sep});
         },
         missing.arg("Rechnungsposition (BG-25)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetCustomer();
        // resetCustomer() does not touch the article or the preferences, which some cases have
        // emptied, so they are set again here.
        dicSetString(widget, KEY("ArtklBezeich"), QStringLiteral("Widget"));
        prefSetValue(KEY("XRechName"), Value(QStringLiteral("Müller & Söhne GmbH")));
        prefSetValue(KEY("XRechUmstID"), Value(QStringLiteral("DE123456789")));
        const int i = c.make();
        const size_t before = prompts.shown.size();
        // Announced before saving, because the message appears during the call.
        if (!c.message.isEmpty()) prompts.expectMessage();
        const QString path = file("refused.xml");
        EXPECT_EQ(saveXRechnung(docs(), i, path), XRechnungSaved::Refused);
        EXPECT_FALSE(QFileInfo::exists(path));
        if (!c.message.isEmpty()) {
            // Without a new message, back() would show an older one or, on an empty list, be
            // undefined.
            ASSERT_GT(prompts.shown.size(), before);
            EXPECT_EQ(prompts.shown.back().text, boxText(c.message));
        }
        EXPECT_TRUE(prompts.done());
    }
}

TEST_F(XRechnungTest, AFailedWriteIsShownAndLeavesNoHalfFile)
{
    const int i = invoice({net(100, 10000, 1900)});
    const QString path = file("rechnung.xml");
    ASSERT_EQ(saveXRechnung(docs(), i, path), XRechnungSaved::Written);
    const QByteArray before = read(path);

    // A full disk: the previous file stays as it was, no temporary file is left.
    setAtomicWriteHookForTest([](const QString&, AtomicWriteStep step) { return step == AtomicWriteStep::TempWritten ? ENOSPC : 0; });
    Dict first = lines(i).at(0).toDict();
    // The changed name would show in a new file, so equal content below proves that the old one
    // was not replaced.
    dicSetString(first, KEY("ArtklBezeich"), QStringLiteral("Neu"));
    prompts.expectMessage();
    EXPECT_EQ(saveXRechnung(docs(), i, path), XRechnungSaved::WriteFailed);
    // Cleared here so that the failure below comes from the missing folder alone.
    setAtomicWriteHookForTest(nullptr);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Kein Speicherplatz"))) << prompts.shown.back().text.toStdString();
    EXPECT_EQ(read(path), before);
    // The pattern also matches temporary files whose names begin with that of the target.
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("rechnung.xml*")}, QDir::Files), QStringList{"rechnung.xml"});

    // A folder that does not exist.
    prompts.expectMessage();
    EXPECT_EQ(saveXRechnung(docs(), i, dataFolder() + "fehlt/rechnung.xml"), XRechnungSaved::WriteFailed);
    EXPECT_FALSE(prompts.shown.back().text.isEmpty());
    EXPECT_TRUE(prompts.done());

    // The preview is the same text as the file.
    const std::optional<QString> preview = xRechnungVorschau(docs(), i);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    // The file still holds the old name, so "Neu" shows that the preview is made from the document
    // and not read from disk.
    EXPECT_TRUE(preview->contains(QStringLiteral("<cbc:Name>Neu</cbc:Name>")));
}
