/*
 * Follows documents on their way out of the program. outputFaktur runs its checks, dates and
 * numbers the draft, hands index and title to a delivery function, and when that reports success
 * it marks the document, books it if the preference says so and updates the customer. A false
 * answer leaves the draft as it was and returns -1. The tests pass in a counting Delivery or a
 * real one that writes a PDF or hands over a mail. Others check what goes along with a document:
 * recipient, mail text, payment code and XML order.
 */
#include "articles/functions/SupplierEntries.h"
#include "core/mail/MailHandover.h"
#include "core/state/SyncState.h"
#include "documents/booking/BookingFixture.h"
#include "documents/functions/FaktTitle.h"
#include "documents/module/RealDocumentServices.h"
#include "documents/output/FaktMail.h"
#include "documents/output/FaktOutput.h"
#include "documents/output/PaymentQr.h"
#include "documents/output/XmlBestellung.h"
#include "core/access/PrefAccess.h"
#include "core/units/DayNumbers.h"
#include "forms/formats/DefaultLayouts.h"
#include "support/KeptMail.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {
// The delivery of a test: counts its calls, keeps the title, answers as told.
struct Delivery {
    bool succeeds = true;
    int calls = 0;
    QString title;
    // The returned function holds a pointer to this Delivery, so the object must stay alive and in
    // place while outputFaktur uses it. It reads succeeds at the time of the call.
    FaktDelivery fn()
    {
        return [this](int, const QString& t) {
            ++calls;
            title = t;
            return succeeds;
        };
    }
};
} // namespace

// Prepares documents that are ready for output. draft() puts a new customer into the customer
// member on each call, so after several drafts the member and customerNow() reach only the latest
// one.
class FaktOutputTest : public BookingFixture {
protected:
    // The documents print with the installation's form layout.
    void SetUp() override
    {
        BookingFixture::SetUp();
        setFormDocumentSource(&source);
        // formats shares its content with the documents' own array, so clearing and appending here
        // leaves just the default layout in use, without writing anything back.
        Array formats = docs().formularFormatArray();
        formats.clear();
        formats.append(Value(defaultFormLayout()));
    }
    void TearDown() override
    {
        setFormDocumentSource(nullptr);
        BookingFixture::TearDown();
    }
    // A draft of the kind for a new customer, with one line of 119.00 gross at 19 %.
    int draft(int kind, bool withLine = true)
    {
        customer = addPerson(QStringLiteral("Müller GmbH"));
        const int i = addDoc(kind);
        FaktRecord* r = docs().record(i);
        r->fPersLink = int32_t(linkOf(customer));
        r->set(FaktBit::euro, true);
        Dict d = docs().dict(i);
        dicSetString(d, KEY("Name"), QStringLiteral("Müller GmbH"));
        if (withLine) {
            // Quantities are in hundredths and money in cents: 100 is one piece and 11900 is
            // 119.00. The same sum goes into the line, the tax entry and fSum_brutto, so the parts
            // of the draft agree.
            d.set(KEY("FormArtklArray"), Value(Array{Value(line(article(QStringLiteral("Tisch"), 11900), 100, 11900))}));
            setMwstBrutto(d, 2, 11900);
            r->fSum_brutto = 11900;
        }
        markFakturChanged(docs(), i);
        return i;
    }
    Dict customerNow() { return pers->store().dict(pers->store().indexOfLink(linkOf(customer))); }

    FakturFormSource source;
    Dict customer;
    Delivery delivery;
};

TEST_F(FaktOutputTest, ADraftInvoiceIsDatedNumberedMarkedAndBookedWhenItWentOut)
{
    prefSetLong(KEY("SofortBuchen"), 1);
    // Set to 0 first, so the 1 found after the output was put there by it.
    syncState().syncNow = 0;
    const int i = draft(FaktKind::rechnung);
    const uint16_t today = uint16_t(todayDayNumber());

    ASSERT_EQ(outputFaktur(docs(), i, OutputMode::print, 0, delivery.fn()), 0);
    EXPECT_EQ(delivery.calls, 1);
    const FaktRecord& r = *docs().record(i);
    EXPECT_EQ(r.dateOld[FaktKind::rechnung], today);
    EXPECT_EQ(r.fFakt_nr, 1);
    EXPECT_EQ(r.fRech_nr(), 1);
    // The delivery saw the numbers already: its title names them.
    EXPECT_EQ(delivery.title, faktTitle(docs(), i, FaktKind::rechnung));
    EXPECT_TRUE(delivery.title.contains(QStringLiteral("Nr.1"))) << delivery.title.toStdString();
    EXPECT_TRUE(r.has(FaktBit::gedruckt));
    EXPECT_FALSE(r.has(FaktBit::e_mail));
    EXPECT_TRUE(r.has(FaktBit::gebucht));
    EXPECT_EQ(journal().size(), 1u);
    Dict d = docs().dict(i);
    EXPECT_TRUE(dicBool(d, KEY("SyncAlways")));
    EXPECT_GT(dicLong(d, KEY("DataSize")), 0);
    EXPECT_EQ(syncState().syncNow, 1);
    // The customer now carries the day of the purchase and 4, the number of the invoice kind.
    // Before a successful output the two values are 0 and -2, as the next test shows.
    EXPECT_EQ(dicLong(customerNow(), KEY("LastBuy")), today);
    EXPECT_EQ(dicLong(customerNow(), KEY("RechStatus")), 4);

    // Output again: numbers and dates stay, nothing is booked twice.
    ASSERT_EQ(outputFaktur(docs(), i, OutputMode::mailPdf, 0, delivery.fn()), 0);
    EXPECT_EQ(docs().record(i)->fRech_nr(), 1);
    EXPECT_TRUE(docs().record(i)->has(FaktBit::e_mail));
    EXPECT_EQ(journal().size(), 1u);
}

TEST_F(FaktOutputTest, AFailedOrCancelledDeliveryLeavesTheDraftAndUsesUpNoNumber)
{
    prefSetLong(KEY("SofortBuchen"), 1);
    const int i = draft(FaktKind::rechnung);
    delivery.succeeds = false;
    EXPECT_EQ(outputFaktur(docs(), i, OutputMode::savePdf, 0, delivery.fn()), -1);
    // The delivery was reached, so the date and the numbers that were set for its title have to be
    // taken back afterwards.
    EXPECT_EQ(delivery.calls, 1);
    const FaktRecord& r = *docs().record(i);
    EXPECT_EQ(r.dateOld[FaktKind::rechnung], 0);
    EXPECT_EQ(r.fFakt_nr, 0);
    EXPECT_EQ(r.fRech_nr(), 0);
    EXPECT_FALSE(r.has(FaktBit::gedruckt));
    EXPECT_FALSE(r.has(FaktBit::gebucht));
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(dicLong(customerNow(), KEY("RechStatus")), -2);
    EXPECT_EQ(dicLong(customerNow(), KEY("LastBuy")), 0);

    // The invoice number was not issued: the next output gives it.
    delivery.succeeds = true;
    ASSERT_EQ(outputFaktur(docs(), i, OutputMode::savePdf, 0, delivery.fn()), 0);
    EXPECT_EQ(docs().record(i)->fRech_nr(), 1);
    EXPECT_EQ(docs().record(i)->fFakt_nr, 1);
}

TEST_F(FaktOutputTest, TheChecksRefuseBeforeAnythingChanges)
{
    // No customer.
    const int none = addDoc(FaktKind::rechnung);
    // Messages and answers are queued before the call that asks for them, and answers are used up
    // in the order given.
    prompts.expectMessage();
    EXPECT_EQ(outputFaktur(docs(), none, OutputMode::print, 0, delivery.fn()), -1);
    // An invoice without lines; a letter without lines goes out.
    const int empty = draft(FaktKind::rechnung, false);
    prompts.expectMessage();
    EXPECT_EQ(outputFaktur(docs(), empty, OutputMode::print, 0, delivery.fn()), -1);
    EXPECT_EQ(delivery.calls, 0);
    EXPECT_EQ(docs().record(empty)->fFakt_nr, 0);
    const int letter = draft(FaktKind::brief, false);
    EXPECT_EQ(outputFaktur(docs(), letter, OutputMode::print, 0, delivery.fn()), 0);
    EXPECT_EQ(delivery.calls, 1);

    // A network client without connection: "Abbrechen" refuses, "Egal" goes on.
    setStation(2);
    prefSetBool(KEY("WarnNotConnected"), true);
    const int client = draft(FaktKind::rechnung);
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(outputFaktur(docs(), client, OutputMode::print, 0, delivery.fn()), -1);
    EXPECT_EQ(docs().record(client)->fFakt_nr, 0);
    EXPECT_EQ(delivery.calls, 1);
    prompts.answer(QStringLiteral("Egal"));
    EXPECT_EQ(outputFaktur(docs(), client, OutputMode::print, 0, delivery.fn()), 0);
    EXPECT_NE(docs().record(client)->fFakt_nr, 0);
}

TEST_F(FaktOutputTest, TheCustomersStatusOnlyRises)
{
    const int i = draft(FaktKind::erinnerung);
    // The status is set to 6 beforehand and must not drop through the reminder. The 1 in LastBuy
    // is a marker day: a purchase would replace it with today's.
    dicSetLong(customer, KEY("RechStatus"), 6);
    dicSetLong(customer, KEY("LastBuy"), 1);
    // issueOnly still calls the delivery, but sets neither the print flag nor the mail flag.
    ASSERT_EQ(outputFaktur(docs(), i, OutputMode::issueOnly, 0, delivery.fn()), 0);
    EXPECT_EQ(dicLong(customerNow(), KEY("RechStatus")), 6);
    // A reminder is no purchase.
    EXPECT_EQ(dicLong(customerNow(), KEY("LastBuy")), 1);
    EXPECT_FALSE(docs().record(i)->has(FaktBit::gedruckt));
    EXPECT_FALSE(docs().record(i)->has(FaktBit::e_mail));
}

TEST_F(FaktOutputTest, ThePdfCopyNeedsThePdfFolderAndIsAWholeFile)
{
    const int i = draft(FaktKind::rechnung);
    // The folder "fehlt" is not created, so writeFaktPdfCopy returns false, outputFaktur answers
    // -1 and the invoice number is not kept.
    prefSetObject(KEY("PdfPath"), Value(QString(dataFolder() + "fehlt")));
    prompts.expectMessage();
    EXPECT_EQ(outputFaktur(docs(), i, OutputMode::issueOnly, 0, [&](int at, const QString&) {
                  return writeFaktPdfCopy(docs(), at);
              }),
              -1);
    EXPECT_EQ(docs().record(i)->fRech_nr(), 0);

    QDir().mkpath(dataFolder() + "PDFs");
    prefSetObject(KEY("PdfPath"), Value(QString(dataFolder() + "PDFs")));
    ASSERT_EQ(outputFaktur(docs(), i, OutputMode::issueOnly, 0, [&](int at, const QString&) {
                  return writeFaktPdfCopy(docs(), at);
              }),
              0);
    const QString path = faktPdfPath(docs(), i, FaktKind::rechnung);
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    // Loading with Poppler gives null for something that is not a readable PDF, so this checks the
    // content and not just that a file exists.
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
    ASSERT_TRUE(pdf);
    EXPECT_GE(pdf->numPages(), 1);
    // Only the file itself is in the folder: no temporary one is left.
    EXPECT_EQ(QDir(dataFolder() + "PDFs").entryList(QDir::Files).size(), 1);
}

TEST_F(FaktOutputTest, APurchaseOrderBelowTheMinimumOrderIsRaisedOnlyWhenNotCancelled)
{
    const int i = draft(FaktKind::bestellung, false);
    const int64_t supplier = linkOf(customer);
    Array ls;
    for (const char* name : {"Bretter", "Leim"}) {
        Dict a = article(QString::fromUtf8(name), 500);
        setLiefLong(a, 0, KEY("LiefLink"), supplier);
        // The minimum is in whole pieces, the line's quantity in hundredths: 200 orders 2 pieces,
        // below the 5 required, and raising it gives 500.
        setLiefLong(a, 0, KEY("ArtklArtklLiefMBM"), 5);
        ls.append(Value(line(a, 200, 500)));
    }
    Dict d = docs().dict(i);
    d.set(KEY("FormArtklArray"), Value(ls));
    auto quantities = [&] {
        std::vector<int64_t> q;
        for (const Value& v : lines(i).items()) q.push_back(dicLong(v.toDict(), KEY("ArtklAnzahl")));
        return q;
    };

    // The second line cancels: the first keeps its quantity as well.
    prompts.answer(QStringLiteral("MBM setzen"));
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(outputFaktur(docs(), i, OutputMode::print, 0, delivery.fn()), -1);
    EXPECT_EQ(quantities(), (std::vector<int64_t>{200, 200}));
    EXPECT_EQ(delivery.calls, 0);

    prompts.answer(QStringLiteral("MBM setzen"));
    prompts.answer(QStringLiteral("Anzahl belassen"));
    EXPECT_EQ(outputFaktur(docs(), i, OutputMode::print, 0, delivery.fn()), 0);
    EXPECT_EQ(quantities(), (std::vector<int64_t>{500, 200}));
    EXPECT_TRUE(prompts.done());
}

TEST_F(FaktOutputTest, TheMailGoesToTheAddressTheKindAsksFor)
{
    // Address 0 of the customer is the main one and address 1 the delivery address. The kinds
    // rechnung and mahnung take RechE-Mail when it holds an "@", lieferschein takes the mail of
    // address 1 when there is one, and otherwise the main address is used.
    const struct {
        int kind;
        const char* rechMail;
        const char* deliveryMail;
        const char* expected;
    } cases[] = {
        {FaktKind::rechnung, "buchhaltung@mueller.de", "", "buchhaltung@mueller.de"},
        {FaktKind::mahnung, "buchhaltung", "", "info@mueller.de"},  // no "@": the plain address
        {FaktKind::angebot, "buchhaltung@mueller.de", "", "info@mueller.de"},
        {FaktKind::lieferschein, "", "lager@mueller.de", "lager@mueller.de"},
        {FaktKind::lieferschein, "", "", "info@mueller.de"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // draft() makes a fresh customer for each case, so no address is carried over from the
        // previous one.
        const int i = draft(c.kind);
        // The part after "<" is put in front, so "Müller<Hans" is read as "Hans Müller".
        persAdrSetString(customer, 0, KEY("Name1"), QStringLiteral("Müller<Hans"));
        persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("info@mueller.de"));
        persAdrSetString(customer, 0, KEY("RechE-Mail"), QString::fromUtf8(c.rechMail));
        persAdrSetString(customer, 1, KEY("E-Mail"), QString::fromUtf8(c.deliveryMail));
        const FaktMailTo to = faktMailAddressee(docs(), i);
        EXPECT_EQ(to.address, QString::fromUtf8(c.expected));
        EXPECT_EQ(to.name, QStringLiteral("Hans Müller"));
    }

    // The e-invoice mode of the customer.
    const int i = draft(FaktKind::rechnung);
    // The mode is 0 while XRechUse is off. With it on, a customer without a setting gives 2, a
    // customer's own 3 gives 3, and a document without a customer gives 1.
    EXPECT_EQ(faktXRechnungMode(docs(), i), 0);
    prefSetBool(KEY("XRechUse"), true);
    EXPECT_EQ(faktXRechnungMode(docs(), i), 2);
    dicSetLong(customer, KEY("XRechnung"), 3);
    EXPECT_EQ(faktXRechnungMode(docs(), i), 3);
    docs().record(i)->fPersLink = 0;
    EXPECT_EQ(faktXRechnungMode(docs(), i), 1);
}

TEST_F(FaktOutputTest, AnInvoiceMailedWithItsPdfIsIssuedOnlyWhenTheMailProgramTookIt)
{
    KeptMail mailer;
    setMailHandover(&mailer);
    QDir().mkpath(dataFolder() + "PDFs");
    prefSetObject(KEY("PdfPath"), Value(QString(dataFolder() + "PDFs")));
    const int i = draft(FaktKind::rechnung);
    persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("info@mueller.de"));
    auto byMail = [&](int at, const QString& title) { return mailFakturPdf(docs(), at, title); };

    mailer.takes = false;
    EXPECT_EQ(outputFaktur(docs(), i, OutputMode::mailPdf, 0, byMail), -1);
    EXPECT_EQ(docs().record(i)->fRech_nr(), 0);
    EXPECT_FALSE(docs().record(i)->has(FaktBit::e_mail));

    mailer.takes = true;
    ASSERT_EQ(outputFaktur(docs(), i, OutputMode::mailPdf, 0, byMail), 0);
    // The mailer keeps refused requests as well, so the first attempt and this one make two.
    ASSERT_EQ(mailer.mails.size(), 2u);
    const MailRequest& m = mailer.mails.back();
    EXPECT_EQ(m.subject, faktTitle(docs(), i, FaktKind::rechnung));
    EXPECT_EQ(m.recipients, QStringLiteral("info@mueller.de"));
    EXPECT_EQ(m.recipientName, QStringLiteral("Müller GmbH"));
    EXPECT_EQ(m.attachments, QStringList{faktPdfPath(docs(), i, FaktKind::rechnung)});
    EXPECT_TRUE(QFile::exists(m.attachments.value(0)));
    EXPECT_TRUE(docs().record(i)->has(FaktBit::e_mail));
    EXPECT_FALSE(docs().record(i)->has(FaktBit::gedruckt));

    // An offer has no e-invoice: a customer who takes only XRechnung gets its PDF.
    const int offer = draft(FaktKind::angebot);
    dicSetLong(customer, KEY("XRechnung"), 3);
    persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("info@mueller.de"));
    ASSERT_EQ(outputFaktur(docs(), offer, OutputMode::mailPdf, 0, byMail), 0);
    EXPECT_EQ(mailer.mails.back().attachments, QStringList{faktPdfPath(docs(), offer, FaktKind::angebot)});

    // Without a name nothing is handed over.
    prompts.expectMessage();
    EXPECT_EQ(mailFaktur(QStringLiteral("Betreff"), QString(), QString(), QStringLiteral("a@b.de"), {}, 0, 1, false), -1);
    prompts.expectMessage();
    EXPECT_EQ(mailFaktur(QStringLiteral("Betreff"), QString(), QStringLiteral(" "), QString(), {}, 0, 1, false), -1);
    // An empty address is asked about with check mode 1.
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(mailFaktur(QStringLiteral("Betreff"), QString(), QStringLiteral("Hans"), QString(), {}, 1, 1, false), -1);
    prompts.answer(QStringLiteral("Schicken"));
    EXPECT_EQ(mailFaktur(QStringLiteral("Betreff"), QString(), QStringLiteral("Hans"), QString(), {}, 1, 1, false), 0);
    // Four requests have reached the mailer: the refused one, the invoice, the offer and the mail
    // sent after "Schicken". The three calls that returned -1 handed over nothing.
    EXPECT_EQ(mailer.mails.size(), 4u);
    setMailHandover(nullptr);
}

TEST_F(FaktOutputTest, MailsTakeTheFormsSubjectAndTextLines)
{
    KeptMail mailer;
    setMailHandover(&mailer);
    QDir().mkpath(dataFolder() + "PDFs");
    prefSetObject(KEY("PdfPath"), Value(QString(dataFolder() + "PDFs")));
    const int i = draft(FaktKind::rechnung);
    persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("info@mueller.de"));

    // Without "#H" and "#M" the subject is the title and the text empty.
    ASSERT_EQ(outputFaktur(docs(), i, OutputMode::mailPdf, 0,
                           [&](int at, const QString& title) { return mailFakturPdf(docs(), at, title); }),
              0);
    EXPECT_EQ(mailer.mails.back().subject, faktTitle(docs(), i, FaktKind::rechnung));
    EXPECT_EQ(mailer.mails.back().body.trimmed(), QString());

    Array formats = docs().formularFormatArray();
    // Layout and entry are shared handles, so setting Text on the entry changes the layout that
    // the next output uses.
    Dict layout = formats.at(0).toDict();
    Dict entry = dicArray(layout, KEY("ArtArray")).at(FaktKind::rechnung).toDict();
    RichText text = defaultFormText(FaktKind::rechnung);
    // "#H" starts a subject line and "#M" a line of the mail text. The first "#H" wins, "//" and
    // the rest of its line are cut off, and <FRECHNR> and <FBRUTTO> are replaced by the document's
    // invoice number and sum, 11900 as "119,00".
    text.append(QStringLiteral("\n#HIhre Rechnung Nr. <FRECHNR> // intern\n#HZweiter Betreff\n"
                               "#MGuten Tag,\n#Manbei die Rechnung <FRECHNR> über <FBRUTTO> €.\n"),
                Dict());
    entry.set(KEY("Text"), Value(text));

    const int number = docs().record(i)->fRech_nr();
    ASSERT_EQ(outputFaktur(docs(), i, OutputMode::mailPdf, 0,
                           [&](int at, const QString& title) { return mailFakturPdf(docs(), at, title); }),
              0);
    // This is a copy, because the next output adds to mailer.mails and pdfMail is compared after
    // that; a reference into the list might no longer be valid then.
    const MailRequest pdfMail = mailer.mails.back();
    EXPECT_EQ(pdfMail.subject, QStringLiteral("Ihre Rechnung Nr. %1").arg(number)) << "the first #H line, no comment";
    EXPECT_EQ(pdfMail.body, QStringLiteral("Guten Tag,\nanbei die Rechnung %1 über 119,00 €.\n\n").arg(number));
    EXPECT_EQ(pdfMail.attachments.size(), 1);

    ASSERT_EQ(outputFaktur(docs(), i, OutputMode::mailText, 0,
                           [&](int at, const QString& title) { return mailFakturText(docs(), at, title); }),
              0);
    const MailRequest textMail = mailer.mails.back();
    EXPECT_EQ(textMail.subject, pdfMail.subject);
    EXPECT_TRUE(textMail.attachments.isEmpty());
    EXPECT_TRUE(textMail.body.contains(QStringLiteral("Tisch"))) << textMail.body.toStdString();
    EXPECT_TRUE(textMail.body.contains(QStringLiteral("119,00")));
    EXPECT_FALSE(textMail.body.contains(QStringLiteral("Guten Tag"))) << "the mail text lines are not the document";
    EXPECT_TRUE(docs().record(i)->has(FaktBit::e_mail));

    // A batch adds its own attachments to each of its mails, and sends at once when told.
    FaktMailBatch batch;
    batch.count = 2;
    batch.sendNow = true;
    batch.extraAttachments = {QStringLiteral("/tmp/AGB.pdf")};
    ASSERT_TRUE(mailFakturPdf(docs(), i, QStringLiteral("Titel"), batch));
    // The document's own PDF comes first in the list, so the extra file is expected at position 1.
    EXPECT_EQ(mailer.mails.back().attachments.value(1), QStringLiteral("/tmp/AGB.pdf"));
    EXPECT_TRUE(mailer.mails.back().sendNow);
    setMailHandover(nullptr);
}

TEST_F(FaktOutputTest, ThePaymentQrTextFollowsTheEpcLayout)
{
    prefSetObject(KEY("XRechKtoBIC"), Value(QString(QStringLiteral("COBADEFFXXX"))));
    prefSetObject(KEY("XRechKtoInhaber"), Value(QString(QStringLiteral("Muster & Söhne GmbH"))));
    prefSetObject(KEY("XRechKtoIBAN"), Value(QString(QStringLiteral("DE89370400440532013000"))));
    const int i = draft(FaktKind::rechnung);
    persAdrSetString(customer, 0, KEY("Titel"), QStringLiteral("Dr."));
    persAdrSetString(customer, 0, KEY("Name1"), QStringLiteral("Müller<Hans"));
    // The invoice number is written by hand because the document is not issued here; it comes back
    // as "RN 42" in the payment text.
    docs().record(i)->setFRech_nr(42);
    const std::optional<QString> qr = sepaQRText(docs(), i);
    ASSERT_TRUE(qr);
    // The amount has a dot and two decimals: 11900 cents become EUR119.00, and the 5 cents below
    // become EUR0.05. Fields without a value keep their empty line, so that the following ones
    // stay in place. The payment text starts with the title and the turned name.
    EXPECT_EQ(*qr, QStringLiteral("BCD\n001\n1\nSCT\nCOBADEFFXXX\nMuster & Söhne GmbH\nDE89370400440532013000\n"
                                  "EUR119.00\n\n\nDr. Hans Müller RN 42 Dienstleistung\n"));
    docs().record(i)->fSum_brutto = 5;
    EXPECT_TRUE(sepaQRText(docs(), i)->contains(QStringLiteral("\nEUR0.05\n")));

    // Link 0 means no customer: the function shows its message and returns an empty optional
    // instead of a text with gaps.
    docs().record(i)->fPersLink = 0;
    prompts.expectMessage();
    EXPECT_FALSE(sepaQRText(docs(), i));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Kunde fehlt"));
}

TEST_F(FaktOutputTest, TheXmlPurchaseOrderOfOneLine)
{
    prefSetObject(KEY("XmlBestellKundenNr"), Value(QString(QStringLiteral("K-77"))));
    prefSetObject(KEY("XmlBestellFirma"), Value(QString(QStringLiteral("Müller & Co <Nord>"))));
    const int i = draft(FaktKind::bestellung);
    docs().record(i)->fFakt_nr = 815;
    Dict d = docs().dict(i);
    Dict l = dicArray(d, KEY("FormArtklArray")).at(0).toDict();
    dicSetLong(l, KEY("ArtklAnzahl"), 250);  // 2.5 pieces order 2
    // 123456789 cents come out as 1234567.89, with a dot and without grouping.
    dicSetMoney(l, KEY("FormArtklEkNetto"), 123456789);
    // The article is found through the line's link, and its EAN, not a field of the line, becomes
    // article_id.
    Dict a = articleNow(arts->store().dict(arts->store().indexOfLink(Link(dicLong(l, KEY("ArtklLink"))))));
    dicSetString(a, KEY("ArtklEAN"), QStringLiteral("4006381333931"));

    const std::optional<QByteArray> xml = xmlBestellung(docs(), i);
    ASSERT_TRUE(xml);
    ASSERT_TRUE(xml->startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<order>\n"));
    // The output starts with the three bytes of the UTF-8 byte order mark, which are dropped
    // before decoding.
    const QString s = QString::fromUtf8(xml->mid(3));
    // The "&" and "<" of the company name must be escaped, or the XML could not be parsed. The
    // phone number, not set here, gives an empty element.
    for (const char* expected :
         {"  <customer_id>K-77</customer_id>\n", "  <order_number>815</order_number>\n", "  <phone_nummer/>\n",
          "    <company>Müller &amp; Co &lt;Nord&gt;</company>\n", "      <article_id>4006381333931</article_id>\n",
          "      <netprice>1234567.89</netprice>\n", "      <currency>EUR</currency>\n", "      <copies>2</copies>\n"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(expected))) << expected << "\n" << s.toStdString();
    const QDate today = qdateOfDayNumber(todayDayNumber());
    EXPECT_TRUE(s.contains(QStringLiteral("<shipping_date>%1</shipping_date>").arg(today.toString(Qt::ISODate))));
    EXPECT_TRUE(s.endsWith(QStringLiteral("</order>\n")));

    // Exactly one line of an article that still exists.
    Array lines = dicArray(d, KEY("FormArtklArray"));
    lines.append(Value(line(article(QStringLiteral("Stuhl"), 5000), 100, 5000)));
    prompts.expectMessage();
    EXPECT_FALSE(xmlBestellung(docs(), i));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Das Formular hat weniger oder mehr als eine Position!"));
    // With one line again the count is right, so the next refusal comes from the link 999999,
    // under which no article is found.
    lines.removeAt(1);
    dicSetLong(l, KEY("ArtklLink"), 999999);
    prompts.expectMessage();
    EXPECT_FALSE(xmlBestellung(docs(), i));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Der Stammartikel konnte nicht gefunden werden!"));
}
