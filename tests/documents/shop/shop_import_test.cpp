/*
 * Tests the import of shop orders from the XML text to the finished document and its customer.
 * Small tests cover amounts, countries and the readers of the two order dialects; the others pass
 * whole texts to importShopXml and then look at the documents, the persons and the run. A
 * ShopImport gathers the new links, messages and counts of refused and repeated orders, and
 * carries the switches, which have to be set before the import. Some tests use a second run over
 * the same stores to tell what the run remembers from what the documents hold.
 */
#include "documents/shop/ShopFixture.h"

#include "articles/functions/ArticleLookups.h"
#include "core/units/DayNumbers.h"
#include "documents/shop/ShopOrderReaders.h"

#include <gtest/gtest.h>

namespace {
// Gives each test a run of its own. It is made after the base's SetUp because it works on the
// documents, persons and articles created there. Tests that need several separate results make
// further runs on the same stores.
class ShopImportTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        run = std::make_unique<ShopImport>(docs(), *pers, *arts);
    }
    // The result tells whether the XML could be read to its end, not whether an order was
    // imported: a refused or repeated order still gives true. Tests therefore look at created and
    // messages as well.
    bool import(const QByteArray& xml) { return importShopXml(*run, xml); }
    std::string messages() const { return run->messages.join(QStringLiteral(" | ")).toStdString(); }
    std::unique_ptr<ShopImport> run;
};
} // namespace

TEST(ShopAmounts, DecimalTextsBecomeExactHundredths)
{
    // Where both signs occur, the dot groups thousands and the comma is the decimal sign: 1.234,50
    // is 123450. Halves are rounded away from zero, so 12,345 is 1234.5 hundredths and becomes
    // 1235, and -0.005 becomes -1. A blank text also gives -1, whereas a text that is no number,
    // or one whose hundredths would go beyond int64_t, gives no value.
    const struct {
        const char* text;
        std::optional<int64_t> hundredths;
    } cases[] = {
        {"19.99", 1999},   {"19,99", 1999},  {"1.234,50", 123450}, {"0.005", 1},   {"-0.005", -1},
        {"12,345", 1235},  {"10", 1000},     {"", -1},             {"  ", -1},     {"abc", std::nullopt},
        {"1.2.3", std::nullopt}, {"99999999999999999", std::nullopt}, {"0.1", 10},
    };
    for (const auto& c : cases) EXPECT_EQ(parseShopHundredths(QString::fromLatin1(c.text)), c.hundredths) << c.text;
}

TEST_F(ShopImportTest, CountriesAreLookedUpByCodeOrNameAndTheEuDecidesByDeliveryFirst)
{
    // The input may be a two-letter code, a three-letter code or a name; the last argument of
    // countryLookup picks the code returned, 0 for two letters and 1 for three.
    const struct {
        const char* land;
        const char* alpha2;
        const char* alpha3;
    } cases[] = {{"AT", "AT", "AUT"}, {"DEU", "DE", "DEU"}, {"Schweiz", "CH", "CHE"}, {"Slovakei", "SK", "SVK"}};
    for (const auto& c : cases) {
        Dict adr{{KEY("Land"), Value(c.land)}};
        EXPECT_EQ(countryLookup(*run, adr, 0), QLatin1String(c.alpha2)) << c.land;
        EXPECT_EQ(countryLookup(*run, adr, 1), QLatin1String(c.alpha3)) << c.land;
    }
    EXPECT_TRUE(run->messages.isEmpty());
    Dict unknown{{KEY("Land"), Value("at")}};
    // An unknown country is passed through as it was written, and the run gets a message, so the
    // order does not lose its address over it.
    EXPECT_EQ(countryLookup(*run, unknown, 0), QStringLiteral("at")) << "exact match only";
    EXPECT_EQ(run->messages, QStringList{QStringLiteral("Land \"at\" ist nicht in der Länder-Tabelle")});

    Dict p = addPerson(QStringLiteral("Kunde"));
    EXPECT_FALSE(isEuPerson(p)) << "no country";
    // Address 0 is the billing address and 1 the delivery address. Switzerland alone gives no;
    // Austria as the delivery country then outweighs it.
    persAdrSetString(p, 0, KEY("Land"), QStringLiteral("CH"));
    EXPECT_FALSE(isEuPerson(p));
    persAdrSetString(p, 1, KEY("Land"), QStringLiteral("AT"));
    EXPECT_TRUE(isEuPerson(p)) << "the delivery country counts first";
}

TEST_F(ShopImportTest, BothDialectsReadIntoTheSameOrderDictionary)
{
    std::vector<Dict> orders;
    // The reader hands over each order through this callback as soon as its element is complete.
    // One reader takes both texts here, and the second must not disturb the order kept from the
    // first.
    ClImportMorvikZelvorXML reader([&orders](Dict& o) { orders.push_back(o); });
    // The first dialect has English element names in small letters, the second German ones. From
    // here on the keys are the same, so the later steps need not know where an order came from.
    ASSERT_TRUE(reader.parseXML(
        "<orders><order><id>7</id><billTo><firstname>Erika</firstname><lastname>Muster</lastname>"
        "<email>e@x.de</email><address>Weg 1</address><zip>1</zip><city>Ort</city><country>DE</country></billTo>"
        "<payment><method>Bar/Scheck</method><name>E. Muster</name><kto>DE02</kto><blz>BIC1</blz></payment>"
        "<comment>c</comment><items><item><artNum>A-100</artNum><quantity>2</quantity><productName>S</productName>"
        "<price>1.00</price></item></items></order></orders>"));
    ASSERT_TRUE(reader.parseXML(shopOrders(shopOrder(QStringLiteral("8")))));
    ASSERT_EQ(orders.size(), 2u);
    Dict first = orders[0], second = orders[1];
    EXPECT_EQ(dicString(first, KEY("OrderId")), QStringLiteral("7"));
    EXPECT_EQ(dicString(first, KEY("ImportZahlart")), QStringLiteral("Bar/Scheck"));
    EXPECT_EQ(dicString(first, KEY("Inhaber")), QStringLiteral("E. Muster"));
    EXPECT_EQ(dicString(first, KEY("Konto")), QStringLiteral("DE02"));
    EXPECT_EQ(dicString(first, KEY("BLZ")), QStringLiteral("BIC1"));
    EXPECT_EQ(dicString(first, KEY("Remark")), QStringLiteral("c"));
    Dict adr = dicDict(first, KEY("AdrDic"));
    // Last name and first name share one field, with < between them.
    EXPECT_EQ(dicString(adr, KEY("Name1")), QStringLiteral("Muster<Erika"));
    EXPECT_EQ(dicString(adr, KEY("Strasse")), QStringLiteral("Weg 1"));
    Dict line = dicArray(first, KEY("ArtikelArray")).at(0).toDict();
    EXPECT_EQ(dicString(line, KEY("ArtklNr")), QStringLiteral("A-100"));
    // The readers keep amounts as text. They are turned into hundredths later, when the document
    // is made.
    EXPECT_EQ(dicString(line, KEY("ArtklPreis")), QStringLiteral("1.00"));
    EXPECT_EQ(dicString(line, KEY("ArtklBezeich")), QStringLiteral("S"));

    EXPECT_EQ(dicString(second, KEY("ShopKdNr")), QStringLiteral("K-77"));
    EXPECT_EQ(dicString(second, KEY("ImportGesammtsumme")), QStringLiteral("128.52"));
    // The form of address goes into the title field, and the delivery address gets a dictionary of
    // its own with the same keys as the billing address.
    EXPECT_EQ(dicString(dicDict(second, KEY("AdrDic")), KEY("Titel")), QStringLiteral("Frau"));
    EXPECT_EQ(dicString(dicDict(second, KEY("LieferDic")), KEY("Name1")), QStringLiteral("Muster<Max"));
    EXPECT_EQ(dicString(dicDict(second, KEY("LieferDic")), KEY("Ort")), QStringLiteral("Bergdorf"));
    Array lines = dicArray(second, KEY("ArtikelArray"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(dicString(lines.at(1).toDict(), KEY("FormArtklRabatt")), QStringLiteral("2"));
}

// The document of an order, field by field: customer, kind, date, lines with
// their discount, payment method and totals that agree with the shop's.
TEST_F(ShopImportTest, AnOrderBecomesACompleteDocumentOfANewCustomer)
{
    // Counted beforehand because the fixture may already hold persons; the test is about one more.
    const int before = personCount();
    ASSERT_TRUE(import(shopOrders(shopOrder(QStringLiteral("1001"))))) << messages();
    ASSERT_EQ(run->created.size(), 1u) << messages();
    // No message also means that the calculated total agrees with the shop's 128.52.
    EXPECT_TRUE(run->messages.isEmpty()) << messages();
    const int i = made(*run)[0];
    const FaktRecord& r = rec(i);
    Dict d = docs().dict(i);
    EXPECT_EQ(r.fStatus, FaktKind::auftrag);
    EXPECT_TRUE(r.has2(FaktBit2::artChanged));
    EXPECT_EQ(r.dateOld[FaktKind::auftrag], day(2026, 12, 20));
    // The import gives the document no number of its own; the shop's number is kept in OrderId.
    EXPECT_EQ(r.fFakt_nr, 0);
    EXPECT_FALSE(r.has(FaktBit::netto));
    EXPECT_EQ(dicString(d, KEY("OrderId")), QStringLiteral("1001"));
    EXPECT_EQ(dicString(d, KEY("Remark")), QStringLiteral("Bitte klingeln"));
    // In cents: 1190 for the screws and 11900 - 238 = 11662 for the drill.
    EXPECT_EQ(r.fSum_brutto, 12852) << "10 × 1.19 + 119.00 less 2 %";
    const std::optional<Dict> method = zahlart4Link(*pers, r.fZahlartLink);
    ASSERT_TRUE(method);
    EXPECT_EQ(dicString(*method, KEY("Name")), QStringLiteral("Kreditkarte")) << "found ignoring case";

    Array l = lines(i);
    ASSERT_EQ(l.size(), 2);
    // The line points to the existing article by its link, found through the article number of the
    // order.
    EXPECT_EQ(dicLong(l.at(0).toDict(), KEY("ArtklLink")), linkOf(screw));
    // Quantity and discount are both held in hundredths: 10 pieces are 1000, and the 2 % further
    // down are 200.
    EXPECT_EQ(dicLong(l.at(0).toDict(), KEY("ArtklAnzahl")), 1000);
    EXPECT_EQ(dicLong(l.at(1).toDict(), KEY("ArtklLink")), linkOf(drill));
    EXPECT_EQ(dicLong(l.at(1).toDict(), KEY("ArtklAnzahl")), 100);
    EXPECT_EQ(dicLong(l.at(1).toDict(), KEY("FormArtklRabatt")), 200);

    ASSERT_EQ(personCount(), before + 1);
    const Dict p = personOf(i);
    EXPECT_EQ(persAdrName1(p, 0), QStringLiteral("Muster<Erika"));
    EXPECT_EQ(persAdrStrasse(p, 0), QStringLiteral("Lindenweg 3"));
    EXPECT_EQ(persAdrPlzOrt(p, 0), QStringLiteral("12345 Musterstadt"));
    EXPECT_EQ(persAdrString(p, KEY("E-Mail"), 0), QStringLiteral("erika@example.org"));
    // The delivery address of the order becomes address 1 of the same person, not a person of its
    // own.
    EXPECT_EQ(persAdrOrt(p, 1), QStringLiteral("Bergdorf"));
    EXPECT_EQ(persAdrLand(p, 1), QStringLiteral("AT"));
    EXPECT_EQ(dicString(p, KEY("ShopKdNr")), QStringLiteral("K-77"));
    EXPECT_FALSE(dicBool(p, KEY("NoMwst"))) << "delivered into the EU";
    // The mark is absent because street and town are filled in; an order without them sets it.
    EXPECT_FALSE(p.contains(KEY("Color")));
}

TEST_F(ShopImportTest, AKnownCustomerIsFoundAgainAndKeepsItsBankData)
{
    // The run was made in SetUp, before this person existed, so the search has to notice persons
    // who are added later. The match comes from the e-mail address, whose capitals do not matter;
    // the person has no street that could confirm the name.
    Dict known = addPerson(QStringLiteral("Muster<Erika"));
    persAdrSetString(known, 0, KEY("E-Mail"), QStringLiteral("ERIKA@example.org"));
    dicSetString(known, KEY("Konto"), QStringLiteral("DE11111111111111111111"));
    pers->store().setChanged(known);
    const int before = personCount();
    // The order brings an account that differs from the stored one. The stored one stays, and the
    // run leaves one message.
    ASSERT_TRUE(import(shopOrders(shopOrder(QStringLiteral("5"), QStringLiteral("128.52"),
                                            QStringLiteral("<Konto><IBAN>DE99999999999999999999</IBAN></Konto>")))));
    ASSERT_EQ(run->created.size(), 1u) << messages();
    EXPECT_EQ(personCount(), before);
    const Dict p = personOf(made(*run)[0]);
    // sameAs asks for the very same record, so a copy with equal values would not pass.
    EXPECT_TRUE(p.sameAs(known));
    EXPECT_EQ(dicString(p, KEY("Konto")), QStringLiteral("DE11111111111111111111"));
    EXPECT_EQ(run->messages.size(), 1) << messages();
}

TEST_F(ShopImportTest, AMismatchedTotalIsReportedAndNotedInTheRemark)
{
    // The articles still come to 128.52, so the stated 100.00 is wrong. The order is imported
    // nevertheless, as a difference in the total is a matter for the user and no reason to refuse
    // it.
    ASSERT_TRUE(import(shopOrders(shopOrder(QStringLiteral("9"), QStringLiteral("100.00")))));
    ASSERT_EQ(run->created.size(), 1u);
    EXPECT_EQ(run->messages,
              QStringList{QStringLiteral("Achtung! Erika Muster Tavo-Summe: € 128,52 Shop-Summe: € 100,00")});
    // Both sums go in front of the customer's own remark, which is kept after the slash.
    EXPECT_EQ(dicString(docs().dict(made(*run)[0]), KEY("Remark")),
              QStringLiteral("Tavo: € 128,52 Shop: € 100,00 / Bitte klingeln"));
}

// Orders that cannot be imported whole leave neither a document nor a new person.
TEST_F(ShopImportTest, AMalformedOrderMakesNoDocumentAndNoCustomer)
{
    // The first case has a complete new customer and good articles, so a person or document
    // created before the total was examined would show in the counts below. In the last case the
    // single line is dropped, and an order without lines is not made.
    const struct {
        const char* what;
        QByteArray xml;
    } cases[] = {
        {"total no amount", shopOrder(QStringLiteral("20"), QStringLiteral("zwölf"))},
        {"no customer", "<Order><BestellNr>21</BestellNr><Artikel><Item><Artikelnr>A-100</Artikelnr><Anzahl>1</Anzahl>"
                        "</Item></Artikel></Order>"},
        {"quantity no number",
         "<Order><BestellNr>22</BestellNr><Rechnung><Nachname>X</Nachname></Rechnung><Artikel><Item>"
         "<Artikelnr>A-100</Artikelnr><Anzahl>viele</Anzahl></Item></Artikel></Order>"},
        {"only unknown articles",
         "<Order><BestellNr>23</BestellNr><Rechnung><Nachname>X</Nachname></Rechnung><Artikel><Item>"
         "<Artikelnr>ZZ</Artikelnr><Anzahl>1</Anzahl></Item></Artikel></Order>"},
    };
    // Taken once for the whole table, so what an earlier case leaves behind also fails the later
    // ones.
    const int persons = personCount(), documents = docs().count();
    for (const auto& c : cases) {
        ShopImport one(docs(), *pers, *arts);
        // True, because the XML itself is sound; the refusal shows in refused and the messages.
        EXPECT_TRUE(importShopXml(one, shopOrders(c.xml))) << c.what;
        EXPECT_TRUE(one.created.empty()) << c.what;
        EXPECT_EQ(one.refused, 1) << c.what;
        EXPECT_FALSE(one.messages.isEmpty()) << c.what;
        EXPECT_EQ(personCount(), persons) << c.what;
        EXPECT_EQ(docs().count(), documents) << c.what;
    }
}

TEST_F(ShopImportTest, ALineOfQuantityZeroAndAnUnknownArticleAreSkippedWithTheirMessages)
{
    // One good line among three is enough for a document. The order states no total, so no message
    // about a difference joins the two expected ones.
    const QByteArray xml = shopOrders(
        "<Order><BestellNr>30</BestellNr><Rechnung><Nachname>Leer</Nachname><Land>CH</Land></Rechnung><Artikel>"
        "<Item><Artikelnr>A-100</Artikelnr><Anzahl>0</Anzahl></Item>"
        "<Item><Artikelnr>ZZ-9</Artikelnr><Anzahl>1</Anzahl></Item>"
        "<Item><Artikelnr>B-200</Artikelnr><Anzahl>2</Anzahl></Item></Artikel></Order>");
    ASSERT_TRUE(import(xml));
    ASSERT_EQ(run->created.size(), 1u) << messages();
    const int i = made(*run)[0];
    ASSERT_EQ(lines(i).size(), 1);
    EXPECT_EQ(dicLong(lines(i).at(0).toDict(), KEY("ArtklAnzahl")), 200);
    // The messages follow the order of the lines. The document has no number, hence Faktur 0, and
    // the missing name is shown once as an empty text and once as a phrase.
    EXPECT_EQ(run->messages, QStringList({QStringLiteral("Artikel A-100 '' in Faktur 0 hat Menge 0"),
                                         QStringLiteral("Artikel-Nr. \"ZZ-9\" (Keine Bezeichnung) ist nicht vorhanden!")}));
    const Dict p = personOf(i);
    EXPECT_TRUE(dicBool(p, KEY("NoMwst"))) << "outside the EU";
    EXPECT_TRUE(p.contains(KEY("Color"))) << "no street and town";
}

TEST_F(ShopImportTest, AnOrderWithAVatIdIsNetAndItsPricesBecomeGross)
{
    // The VAT id is what makes this document net; the default order, which has none, comes out
    // gross.
    const QByteArray xml = shopOrders(
        "<Order><BestellNr>31</BestellNr><Rechnung><Firmenname>Bau GmbH</Firmenname><Nachname>Kern</Nachname>"
        "<Vorname>Uwe</Vorname><UST-ID>ATU1234</UST-ID><Land>AT</Land></Rechnung>"
        "<Artikel><Item><Artikelnr>A-100</Artikelnr><Anzahl>1</Anzahl></Item></Artikel></Order>");
    ASSERT_TRUE(import(xml));
    ASSERT_EQ(run->created.size(), 1u) << messages();
    const int i = made(*run)[0];
    EXPECT_TRUE(rec(i).has(FaktBit::netto));
    const Dict p = personOf(i);
    // With a company present its name takes the first line and the person moves to the second.
    EXPECT_EQ(persAdrName1(p, 0), QStringLiteral("Bau GmbH"));
    EXPECT_EQ(persAdrName2(p, 0), QStringLiteral("Kern<Uwe"));
    EXPECT_EQ(dicString(p, KEY("UmstId")), QStringLiteral("ATU1234"));
}

// Within one run a customer the run made or changed is found by what it
// holds now: by e-mail, then by its new name and street; an old name no more.
TEST_F(ShopImportTest, TheCustomersOfOneRunAreFoundAsTheRunLeftThem)
{
    // The numbers in the text, not their positions, decide which argument goes where: the mail is
    // %5 although it stands before the street. The arguments are filled in together, so a percent
    // sign in one of them would do no harm.
    auto order = [](int id, const char* first, const char* last, const char* street, const char* mail) {
        return QStringLiteral("<order><id>%1</id><billTo><firstname>%2</firstname><lastname>%3</lastname>"
                              "<email>%5</email><address>%4</address><zip>10115</zip><city>Berlin</city>"
                              "<country>DE</country></billTo><items><item><artNum>A-100</artNum>"
                              "<quantity>1</quantity></item></items></order>")
            .arg(QString::number(id), QString::fromUtf8(first), QString::fromUtf8(last), QString::fromUtf8(street),
                 QString::fromUtf8(mail))
            .toUtf8();
    };
    const int before = personCount();
    // Order 1 makes Anna. Order 2 has her e-mail in other capitals, so it finds her and changes
    // the record to Bea Neu, Weg 9. Order 3 comes with a new e-mail but finds the record by that
    // name and street, and changes the e-mail. Order 4 has Anna's old name and street, which no
    // record holds any more, and makes a second person.
    ASSERT_TRUE(import("<orders>" + order(1, "Anna", "Alt", "Weg 1", "anna@example.org")
                       + order(2, "Bea", "Neu", "Weg 9", "ANNA@example.org")
                       + order(3, "Bea", "Neu", "Weg 9", "bea@example.org")
                       + order(4, "Anna", "Alt", "Weg 1", "alt@example.org") + "</orders>"))
        << messages();
    ASSERT_EQ(run->created.size(), 4u) << messages();
    EXPECT_EQ(personCount(), before + 2);
    // This local name hides the fixture's docs() until the end of the test.
    const std::vector<int> docs = made(*run);
    const Dict first = personOf(docs[0]);
    EXPECT_TRUE(personOf(docs[1]).sameAs(first));
    EXPECT_TRUE(personOf(docs[2]).sameAs(first));
    EXPECT_FALSE(personOf(docs[3]).sameAs(first));
    // The record holds what the last order that found it had brought.
    EXPECT_EQ(persAdrName1(first, 0), QStringLiteral("Neu<Bea"));
    EXPECT_EQ(persAdrString(first, KEY("E-Mail"), 0), QStringLiteral("bea@example.org"));
}

// The installation's switches, each off and on: the payer, the compact order
// date, unknown articles dropped, the company flag of order files; the group
// members recounted and the document's size noted either way.
TEST_F(ShopImportTest, TheInstallationSwitchesChangeWhatAnOrderMakes)
{
    // The import takes the article with this number in place of an unknown one, unless skipUnknown
    // is set. Its price of 0 leaves the total unchanged.
    numbered("Dummy", QStringLiteral("Dummy"), 0);
    numbered("P-1", QStringLiteral("Banner"), 1000);
    ShopProducts cfg;
    // The empty processing fits the order file below, which has no product element.
    cfg.products.push_back({QStringLiteral("Banner"), QString(), QStringLiteral("P-1"), {}});
    Dict known = addPerson(QStringLiteral("Muster<Erika"));
    persAdrSetString(known, 0, KEY("E-Mail"), QStringLiteral("erika@example.org"));
    Dict firm = addPerson(QStringLiteral("Bau GmbH"));
    persAdrSetString(firm, 0, KEY("E-Mail"), QStringLiteral("bau@example.org"));
    // Fetched once before the loop; the later reads of Member rely on this dictionary showing what
    // the import writes. The order names the group kunde in small letters and has to find it all
    // the same.
    const std::optional<Dict> group = [&]() -> std::optional<Dict> {
        for (const Value& v : pers->groupArray().items())
            if (dicString(v.toDict(), KEY("Name")) == QLatin1String("Kunde")) return v.toDict();
        return std::nullopt;
    }();
    ASSERT_TRUE(group);
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        // A value no payment method of the test has, set anew in each round, so that it is plain
        // afterwards whether the import wrote to it.
        dicSetLong(known, KEY("ZahlartLink"), -5);
        persAdrSetBool(firm, 0, KEY("IsFirma"), true);
        ShopImport one(docs(), *pers, *arts);
        // All four switches move together, but each has its own check below.
        one.payer = one.compactDate = one.skipUnknown = one.companyFlag = on;
        // The extra elements repeat some of the order: the second Bestelldatum replaces the first,
        // and the second Artikel adds a line to the two others. The number changes with the round,
        // 70 and then 71, because a number already imported would be skipped.
        ASSERT_TRUE(importShopXml(
            one, shopOrders(shopOrder(QString::number(70 + on), QStringLiteral("128.52"),
                                      QStringLiteral("<Bestelldatum>20261105</Bestelldatum><Kundengruppe>kunde"
                                                     "</Kundengruppe><Artikel><Item><Artikelnr>ZZ-9</Artikelnr>"
                                                     "<Anzahl>1</Anzahl></Item></Artikel>")))));
        ASSERT_EQ(one.created.size(), 1u) << one.messages.join(QLatin1Char('|')).toStdString();
        const int i = findFakturByLink(docs(), one.created[0]);
        EXPECT_TRUE(personOf(i).sameAs(known));
        EXPECT_EQ(dicLong(known, KEY("ZahlartLink")), on ? int64_t(rec(i).fZahlartLink) : -5);
        // Without the switch the date 20261105 is not understood and the current day is used, not
        // the earlier date in the same order.
        EXPECT_EQ(rec(i).dateOld[FaktKind::auftrag], on ? day(2026, 11, 5) : todayDayNumber());
        EXPECT_EQ(lines(i).size(), on ? 2 : 3) << "the unknown article as Dummy or not at all";
        EXPECT_GT(dicLong(docs().dict(i), KEY("DataSize")), 100);
        // Still 1 in the second round: the members are counted afresh, so a second order from the
        // same person adds nothing.
        EXPECT_EQ(dicLong(*group, KEY("Member")), 1);

        ShopImport file(docs(), *pers, *arts);
        file.orderFiles = true;
        // The run keeps a pointer, so the configuration has to live longer than the run.
        file.products = &cfg;
        file.companyFlag = on;
        ASSERT_TRUE(importShopXml(file, QStringLiteral("<response><number>%1</number><type>Banner</type>"
                                                       "<quantity>200</quantity><name>Bau GmbH</name>"
                                                       "<email>bau@example.org</email></response>")
                                            .arg(80 + on)
                                            .toUtf8()));
        ASSERT_EQ(file.created.size(), 1u) << file.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(personOf(findFakturByLink(docs(), file.created[0])).sameAs(firm));
        // With the switch on, this order file clears the flag; with it off, the value set at the
        // start of the round remains.
        EXPECT_EQ(dicBool(dicArray(firm, KEY("PersAdrArray")).at(0).toDict(), KEY("IsFirma")), !on);
    }
}

TEST_F(ShopImportTest, TheSameOrderTwiceMakesOneDocument)
{
    // The repetition is recognised within one run, where duplicates counts it, and also by a new
    // run, which can know the number only from the stored documents.
    ASSERT_TRUE(import(shopOrders(shopOrder(QStringLiteral("40")) + shopOrder(QStringLiteral("40")))));
    ShopImport again(docs(), *pers, *arts);
    ASSERT_TRUE(importShopXml(again, shopOrders(shopOrder(QStringLiteral("40")))));
    EXPECT_EQ(run->created.size(), 1u);
    EXPECT_EQ(run->duplicates, 1);
    EXPECT_TRUE(again.created.empty());
    EXPECT_EQ(again.messages, QStringList{QStringLiteral("Bestellung 40 ist schon importiert")});
    // The fetch from the shop continues from this number.
    EXPECT_EQ(lastShopOrderId(docs()), 40);
}

TEST_F(ShopImportTest, HostileAndBrokenXmlIsRefusedAndWhatCameBeforeStays)
{
    // A document type is refused even where its entity is not used, as in the second case. The
    // nested elements are well formed and fail for their depth of 100 alone. chopped(9) takes off
    // the closing </Orders>, so an unfinished second order follows the complete first one.
    const struct {
        const char* what;
        QByteArray xml;
        int created;
    } cases[] = {
        {"doctype with entity", "<?xml version=\"1.0\"?><!DOCTYPE Orders [<!ENTITY a \"aaaaaaaaaa\">]><Orders>"
                                "<Order><BestellNr>&a;</BestellNr></Order></Orders>", 0},
        {"external entity", "<!DOCTYPE Orders SYSTEM \"file:///etc/passwd\"><Orders/>", 0},
        {"undeclared entity", "<Orders><Order><BestellNr>&x;</BestellNr></Order></Orders>", 0},
        {"broken after one order", shopOrders(shopOrder(QStringLiteral("50"))).chopped(9) + "<Order><Best", 1},
        {"deep nesting", QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100), 0},
    };
    for (const auto& c : cases) {
        // A run for each case, so the messages and links of one do not count for the next.
        ShopImport one(docs(), *pers, *arts);
        EXPECT_FALSE(importShopXml(one, c.xml)) << c.what;
        // Orders are imported as they are read, so order 50 stays although the text breaks off
        // after it.
        EXPECT_EQ(int(one.created.size()), c.created) << c.what;
        ASSERT_FALSE(one.messages.isEmpty()) << c.what;
        EXPECT_TRUE(one.messages.last().startsWith(QStringLiteral("Error "))) << c.what << one.messages.last().toStdString();
    }
}

// An order file: the configured product with its options and the
// alternative quantities of the tiers, then the further articles and shipping.
TEST_F(ShopImportTest, AnOrderFileBuildsTheConfiguredProductWithItsTiers)
{
    // Every number in the configuration below needs an article, as the lines of the document point
    // to article records.
    numbered("P-1", QStringLiteral("Banner"), 1000);
    numbered("O-1", QStringLiteral("Ösen"), 50);
    numbered("SEP", QStringLiteral("Alternativ"), 0);
    numbered("V-1", QStringLiteral("Versand"), 490);
    numbered("F-1", QStringLiteral("Datenprüfung"), 500);
    ShopProducts cfg;
    cfg.products.push_back({QStringLiteral("Banner"), QStringLiteral("Digitaldruck"), QStringLiteral("P-1"),
                            {QStringLiteral("F-1")}});
    // The text is compared without regard to capitals and need not be the whole value: ösen fits
    // \"Ösen alle 50 cm\".
    cfg.befestigung.push_back({QStringLiteral("ösen"), QStringLiteral("O-1")});
    cfg.separatorNr = QStringLiteral("SEP");
    cfg.shippingNr = QStringLiteral("V-1");
    // The run has to be told that it gets order files, and which products they may name, before
    // the import starts.
    run->orderFiles = true;
    run->products = &cfg;
    // The byte-order mark and the white space around the numbers do not hinder the reading: the
    // width is 200 and the quantity 30.
    const QByteArray xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><response><number>77</number>"
                           "<type>Banner</type><product>Digitaldruck</product><width>200 \t\n</width><height>100</height>"
                           "<quantity>30\n</quantity><fastening>Ösen alle 50 cm</fastening><name>Muster&lt;Eva</name>"
                           "<email>eva@example.org</email><device>m</device><utm_source>news</utm_source></response>";
    ASSERT_TRUE(import(xml)) << messages();
    ASSERT_EQ(run->created.size(), 1u) << messages();
    const int i = made(*run)[0];
    // An order file makes an offer, whereas the orders of the two shop dialects become an Auftrag.
    EXPECT_EQ(rec(i).fStatus, FaktKind::angebot);
    Dict d = docs().dict(i);
    // The device is stored as a number, and m becomes 2.
    EXPECT_EQ(dicLong(d, KEY("Device")), 2);
    EXPECT_EQ(dicString(d, KEY("Source")), QStringLiteral("news"));
    QStringList got;
    for (const Value& v : lines(i).items()) {
        const Dict l = v.toDict();
        const std::optional<Dict> a = findArtklByLink(*arts, dicLong(l, KEY("ArtklLink")));
        got << dicString(*a, KEY("ArtklNr")) + QLatin1Char('x') + QString::number(dicLong(l, KEY("ArtklAnzahl")) / 100);
    }
    // The ordered 30 pieces come first, followed by the larger quantities 50 and 100 as
    // alternatives. Each block repeats the product with its option and ends with the separator.
    // The further article and the shipping follow once, after the last block.
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(),
              "P-1x30 O-1x30 SEPx1 P-1x50 O-1x50 SEPx1 P-1x100 O-1x100 SEPx1 F-1x1 V-1x1");
    // The main text was left at its default, which puts the height of 100 before the width of 200.
    EXPECT_EQ(dicAttributedString(lines(i).at(0).toDict(), KEY("FormArtklText")).text(), QStringLiteral("100 x 200 cm"));
    EXPECT_EQ(persAdrName1(personOf(i), 0), QStringLiteral("Muster<Eva"));
}

TEST_F(ShopImportTest, AnInactiveCustomerIsActivatedOrANewOneMadeAsTheUserSays)
{
    for (const bool activate : {true, false}) {
        Dict known = addPerson(QStringLiteral("Muster<Erika"));
        persAdrSetString(known, 0, KEY("E-Mail"), QStringLiteral("inaktiv@example.org"));
        dicSetBool(known, KEY("Inaktiv"), true);
        pers->store().setChanged(known);
        const int before = personCount();
        // The answer is the text of the button and has to be ready before the import asks its
        // question.
        prompts.answer(activate ? QStringLiteral("Kunde aktivieren") : QStringLiteral("Neuen Kunden erstellen"));
        ShopImport one(docs(), *pers, *arts);
        // The two rounds use the numbers 61 and 60, so the second order is not taken for a
        // repetition of the first.
        ASSERT_TRUE(importShopXml(one, shopOrders(shopOrder(QString::number(60 + activate), QStringLiteral("128.52"),
                                                            QString(), QStringLiteral("inaktiv@example.org")))));
        ASSERT_EQ(one.created.size(), 1u);
        const Dict p = personOf(findFakturByLink(docs(), one.created[0]));
        // When activated, the old record gets the document and loses its mark; otherwise a new
        // person gets it and the old record stays inactive.
        EXPECT_EQ(p.sameAs(known), activate);
        EXPECT_EQ(personCount(), activate ? before : before + 1);
        EXPECT_EQ(dicBool(known, KEY("Inaktiv")), !activate);
        dicSetBool(known, KEY("Deleted"), true);  // the next round's customer is another
    }
}
