/*
 * Runs one invoice through its whole life in the started program. The fixture puts a recording
 * mail script first on PATH, and the test then fills in settings, customer and article, makes the
 * document in its window and triggers the output commands. Answers to dialogs are queued in
 * prompts before a command is triggered, and prompts.done() afterwards shows that they were used
 * up. The document is tracked by its link, because its index is looked up again after an output
 * and after the restart. The later steps build on the first PDF, which brings the number, the
 * stock movement and the booking that are checked again at the end.
 */
#include "app/widgets/ProgramFixture.h"

#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/ClArtikel.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/widgets/PersonPickLists.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/mail/ProcessMailHandover.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/shell/ModuleWindows.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/widgets/ClFormular.h"
#include "documents/widgets/FormularWindows.h"
#include "forms/draw/LetterheadFixture.h"
#include "support/Children.h"
#include "support/Shots.h"
#include "support/XRechnungRules.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Adds a recording mail program to the program fixture, so the mail step runs a real process whose
// arguments and attachments can be read back from the Post folder under home().
class DocumentOutputProgram : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // A mail program on PATH that keeps its arguments and the attachments it got.
        oldPath = qgetenv("PATH");
        // The new folder goes in front of the old PATH, so the lookup of xdg-email finds the
        // script below before an installed one, while bash and other tools are still found behind
        // it.
        qputenv("PATH", home().toLocal8Bit() + "bin:" + oldPath);
        QDir().mkpath(home() + "bin");
        QDir().mkpath(home() + "Post");
        QFile f(home() + "bin/xdg-email");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to args.txt and remembers it in prev.
        // When prev is --attach, the current argument is a file and is copied to Post, so
        // "--attach a.pdf" leaves both words in the list and a copy of a.pdf. It exits with 0 so
        // that the caller sees success.
        f.write(("#!/bin/sh\nout=" + home() + "Post\nprev=\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out/args.txt\";"
                 " if [ \"$prev\" = --attach ]; then cp \"$a\" \"$out/\"; fi; prev=\"$a\"; done\nexit 0\n")
                    .toUtf8());
        f.close();
        // Without the execute permission the script could not be started as a program.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // PATH belongs to the whole process, so it is put back before anything else; a later test
    // would otherwise still find this script. Windows are closed and pick lists reset before the
    // base class tears down its own part.
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        formularWindows().closeAll();
        resetPersonPickLists();
        resetArticlePickLists();
        ProgramFixture::TearDown();
    }
    static QAction* command(ClFormular* w, const char* name)
    {
        // Looks the action up by its object name, not by its translated title. An unknown name
        // gives null, and the tests trigger the result directly, so the name must exist in the
        // window's action menu.
        return w->actionMenu->findChild<QAction*>(QString::fromLatin1(name));
    }
    static ClArtikel* articleList() { return qobject_cast<ClArtikel*>(windowRegistry().window(QStringLiteral("Artikel"))); }
    QByteArray oldPath;
};
} // namespace

// An invoice made in its window, saved as PDF on the letterhead, written as
// XRechnung and mailed with both to the mail program; it is booked into the
// journal, its goods leave the stock, and all of it is there after a restart.
TEST_F(DocumentOutputProgram, AnInvoiceGoesOutAsPdfXRechnungAndMailAndIsBookedAndTakenFromStock)
{
    start();
    ASSERT_EQ(ended, 0);
    // These settings have to stand before the document is made and put out: new documents become
    // invoices, and the first output books at once.
    prefSetLong(KEY("StartStatus"), FaktKind::rechnung);
    prefSetLong(KEY("SofortBuchen"), 1);
    prefSetBool(KEY("XRechUse"), true);
    prefSetBool(KEY("UseGrafik1"), true);
    // The setting holds the bare file name, while the letterhead is written into folder() under
    // that same name; the two must stay alike for the page to carry it.
    prefSetObject(KEY("DefGrafik1Path"), Value(QStringLiteral("Briefkopf.pdf")));
    writeLetterhead(folder() + "Briefkopf.pdf", QStringLiteral("Muster Werkzeuge GmbH"));
    setXRechnungSeller(QStringLiteral("Muster Werkzeuge GmbH"));

    Dict customer = newPerson(persons(), nullptr).value();
    // A name is kept as last name, "<", first name. "Schmid<Dieter" must come out as "Dieter
    // Schmid" on the page, in the subject and in the mail address.
    persAdrSetString(customer, 0, KEY("Name1"), QStringLiteral("Schmid<Dieter"));
    persAdrSetString(customer, 0, KEY("Strasse"), QStringLiteral("Poststraße 119"));
    persAdrSetString(customer, 0, KEY("PLZ"), QStringLiteral("60311"));
    persAdrSetString(customer, 0, KEY("Ort"), QStringLiteral("Frankfurt am Main"));
    persAdrSetString(customer, 0, KEY("Land"), QStringLiteral("Deutschland"));
    persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("dieter.schmid@example.de"));
    persons().store().setChanged(customer);
    Dict cable = newArtkl(articles(), nullptr, true, true).value();
    dicSetString(cable, KEY("ArtklBezeich"), QStringLiteral("Kabel Profi 28"));
    dicSetBool(cable, KEY("Euro"), true);
    // Stock is counted in hundredths: 22300 are 223 pieces, and the three sold ones take away 300.
    dicSetLong(cable, KEY("Bestand"), 22300);
    dicSetLong(cable, KEY("SollMan"), 5000);  // a target stock: the stock is kept
    Dict price;
    // The gross price in cents. At 19 % VAT 80,72 is 67,83 net, the rounded figure on which the
    // total below rests.
    dicSetLong(price, KEY("ArtklPreis"), 8072);
    cable.set(KEY("VkArray"), Value(Array{Value(price)}));
    articles().store().setChanged(cable);
    const Link cableLink = dicLong(cable, KEY("Link"));

    // The customer marked, a new invoice from the menu, the cable taken three times over.
    moduleWindows().open(QStringLiteral("Personen"));
    auto* people = qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen")));
    ASSERT_NE(people, nullptr);
    people->calcDisp(1);
    people->markOneEntry(persons().store().indexOfLink(dicLong(customer, KEY("Link"))));
    choose(menuNamed(QStringLiteral("Funktionen")), clApp->newFormularMenuItem);
    ClFormular* w = formularWindows().windowOf(formularWindows().frontDocument());
    ASSERT_NE(w, nullptr);
    // The link identifies the document for the rest of the test, also after the restart; the index
    // from fPos() serves only for the moment.
    const Link doc = w->documentLink();
    moduleWindows().open(QStringLiteral("Artikel"));
    ASSERT_NE(articleList(), nullptr);
    ClArtikel* list = articleList();
    list->calcDisp(1);
    list->markOneEntry(articles().store().indexOfLink(cableLink));
    // Takes the same article three times. Only the sum, the stock and the page text are checked
    // later, not how many lines this makes.
    for (int n = 0; n < 3; ++n) list->takeEntry();
    QApplication::processEvents();
    // The switch to net decides the last cent: three times 67,83 plus VAT is 242,15, whereas three
    // times the gross price of 80,72 would be 242,16. The check after it makes sure that the click
    // reached the record.
    childNamed<QCheckBox>(*w, "showNettoBut")->click();  // an e-invoice is net
    QApplication::processEvents();
    ASSERT_TRUE(documents().record(w->fPos())->has(FaktBit::netto));

    // Saved as PDF: the invoice gets its number, the goods leave the stock (asked), it is booked.
    const QString pdf = home() + "Rechnung 1 Schmid.pdf";
    // Path and answer are queued first, because the save asks for them while the action is being
    // triggered.
    prompts.choosePaths({pdf});
    prompts.answer(QStringLiteral("Ja"));  // take the goods out of stock
    command(w, "savePdfFaktur")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.done());
    int i = findFakturByLink(documents(), doc);
    ASSERT_GE(i, 0);
    // A copy of the record as it stood after the first output. Its booking number is used again
    // after the mailing to show that nothing was booked a second time.
    const FaktRecord r = *documents().record(i);
    EXPECT_EQ(r.fRech_nr(), 1);
    EXPECT_TRUE(r.has(FaktBit::gedruckt));
    // The file is read back through Poppler, so the text is checked as it stands in the finished
    // PDF and not in the window.
    std::unique_ptr<Poppler::Document> printed = readPdf(pdf);
    ASSERT_TRUE(printed);
    const QString page = pageText(*printed, 0);
    for (const char* part : {"Muster Werkzeuge GmbH", "Dieter Schmid", "Rechnung Nr. 1", "Kabel Profi 28"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part << "\n" << page.toStdString();
    saveShot(w->grab().toImage(), home(), QStringLiteral("invoice-issued.png"));

    // The journal holds its booking: the gross total on the money account, its number on the document.
    ASSERT_TRUE(r.has(FaktBit::gebucht));
    // Document and journal point at each other: fBuch_nr leads to the booking, and the booking's
    // faktLink leads back to the document.
    const std::vector<int64_t> bookings = bookkeepingServices().bookingsWithNumber(r.fBuch_nr);
    ASSERT_EQ(bookings.size(), 1u);
    const BookkeepingServices::Booking b = bookkeepingServices().booking(bookings[0]);
    EXPECT_EQ(b.faktLink, int64_t(doc));
    EXPECT_EQ(b.wertBrutto, r.fSum_brutto);
    EXPECT_EQ(b.wertBrutto, 24215) << "net: 3 × 67,83 = 203,49, with 19 % VAT 242,15";
    // The VAT rate in hundredths of a percent: 1900 is 19 %.
    EXPECT_EQ(b.umst, 1900);
    EXPECT_TRUE(b.name.contains(QStringLiteral("Re."))) << b.name.toStdString();
    // The stock moved by the three pieces, and the list shows it.
    auto stock = [&] {
        // The article is looked up by its link on each call, so the same lambda can also be used
        // after the restart.
        return dicLong(articles().store().dict(articles().store().indexOfLink(cableLink)), KEY("Bestand"));
    };
    EXPECT_EQ(stock(), 22000);

    // The XRechnung, after the question about the missing Leitweg-ID; accepted by the official rules.
    const QString xml = home() + "XRechnung 1 Schmid.xml";
    prompts.choosePaths({xml});
    prompts.answer(QStringLiteral("Ohne ID erstellen"));
    command(w, "saveXRechnungFaktur")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.done());
    ASSERT_TRUE(QFile::exists(xml));

    // Mailed with the PDF and the XRechnung to the mail program on PATH.
    ASSERT_NE(dynamic_cast<ProcessMailHandover*>(&mailHandover()), nullptr);
    // The mail gets an XRechnung of its own, so the question about the ID comes again; no path is
    // asked for this time.
    prompts.answer(QStringLiteral("Ohne ID erstellen"));
    command(w, "mailPdfFaktur")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.done());
    QFile args(home() + "Post/args.txt");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(args.readAll()).split('\n');
    // The subject is the argument after --subject. If that were missing, indexOf would give -1 and
    // the first argument would be compared instead.
    EXPECT_EQ(got.value(got.indexOf("--subject") + 1), QStringLiteral("Rechnung Nr.1 an Dieter Schmid"));
    const QStringList to = got.filter(QStringLiteral("mailto:"));
    ASSERT_EQ(to.size(), 1);
    // The address is percent-encoded in the mailto argument and is decoded before the comparison,
    // so quotes, blanks and angle brackets can be written plainly here.
    EXPECT_EQ(QUrl::fromPercentEncoding(to[0].toLatin1()), QStringLiteral("mailto:\"Dieter Schmid\" <dieter.schmid@example.de>"));
    // The attachments are named after the subject, unlike the files saved before under chosen
    // names.
    EXPECT_TRUE(QFile::exists(home() + "Post/Rechnung Nr.1 an Dieter Schmid.pdf"));
    EXPECT_TRUE(QFile::exists(home() + "Post/Rechnung Nr.1 an Dieter Schmid.xml"));
    EXPECT_TRUE(documents().record(findFakturByLink(documents(), doc))->has(FaktBit::e_mail));
    EXPECT_EQ(stock(), 22000) << "a repeated output takes nothing out again";
    EXPECT_EQ(bookkeepingServices().bookingsWithNumber(r.fBuch_nr).size(), 1u) << "nor books it twice";

    // Saved with the quit and started again: booking and stock are kept.
    w->close();
    QApplication::processEvents();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    start();
    ASSERT_EQ(ended, 0);
    i = findFakturByLink(documents(), doc);
    ASSERT_GE(i, 0);
    EXPECT_EQ(documents().record(i)->fRech_nr(), 1);
    // The booking is fetched with the key found before the restart, so the key itself must have
    // been kept as well.
    EXPECT_EQ(bookkeepingServices().booking(bookings[0]).wertBrutto, 24215);
    EXPECT_EQ(stock(), 22000);

    // Stands at the end because GTEST_SKIP leaves the test: what needs no validator has been
    // checked by then.
    if (!xrechnungRulesPresent())
        GTEST_SKIP() << "the official XRechnung rules are not here (" << xrechnungValidatorPath().toStdString() << ")";
    const QString validator = xrechnungValidatorPath();
    // Both files are validated, the saved one and the one the mail script copied, since they come
    // from two separate outputs.
    for (const QString& file : {xml, home() + "Post/Rechnung Nr.1 an Dieter Schmid.xml"}) {
        QProcess p;
        // Standard output and error are merged, so a failed check prints the validator's whole
        // report.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {validator, file});
        // Waits up to 120000 ms, two minutes, for one file.
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
}
