#include "app/widgets/ProgramFixture.h"

#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/serial/SerialMails.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClEditMailText.h"
#include "contacts/widgets/ClPerson.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/mail/ProcessMailHandover.h"
#include "core/neighbours/DocumentServices.h"
#include "core/shell/ModuleWindows.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/widgets/BatchCommands.h"
#include "documents/widgets/ClFormular.h"
#include "documents/widgets/FormularWindows.h"
#include "forms/draw/LetterheadFixture.h"
#include "support/PdfPrintPanels.h"

#include <QFile>
#include <QLineEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {
// Adds to the program fixture what the serial commands need: persons with a full address, the
// person list, and the way back from a changed PATH.
class SerialLettersProgram : public ProgramFixture {
protected:
    void TearDown() override
    {
        // The document windows and the mail text dialog go before the fixture takes the program
        // down, while what they work on is still there.
        formularWindows().closeAll();
        resetEditMailText();
        // Empty in the tests that leave PATH alone; without the check they would overwrite it with
        // nothing.
        if (!oldPath.isEmpty()) qputenv("PATH", oldPath);
        ProgramFixture::TearDown();
    }
    static ClPerson* personList()
    {
        moduleWindows().open(QStringLiteral("Personen"));
        return qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen")));
    }
    // name1 has the form "surname<first name": "Adler<Ida" comes out as "Ida Adler". Without a
    // mail address the field is left unset. The mail test reads "Info" from the returned Dict
    // after sending, so it counts on the Dict sharing its contents with the stored record.
    Dict addPerson(const QString& name1, const QString& mail = QString())
    {
        Dict p = newPerson(persons(), nullptr).value();
        persAdrSetString(p, 0, KEY("Name1"), name1);
        persAdrSetString(p, 0, KEY("Strasse"), QStringLiteral("Lindenweg 3"));
        persAdrSetString(p, 0, KEY("PLZ"), QStringLiteral("50667"));
        persAdrSetString(p, 0, KEY("Ort"), QStringLiteral("Köln"));
        if (!mail.isEmpty()) persAdrSetString(p, 0, KEY("E-Mail"), mail);
        persons().store().setChanged(p);
        return p;
    }
    QByteArray oldPath;
};
} // namespace

// Serial letters of 1,000 persons: the open Entwurf and 999 copies, one per
// person in the list's order, printed by the document list into one PDF.
TEST_F(SerialLettersProgram, AThousandSerialLettersArePrintedIntoOnePdf)
{
    start();
    ASSERT_EQ(ended, 0);
    constexpr int count = 1000;
    // Padded to four digits, 7 gives "Kunde0007<Vera", so that sorting by name and sorting by
    // number give the same order.
    for (int i = 1; i <= count; ++i) addPerson(QStringLiteral("Kunde%1<Vera").arg(i, 4, 10, QLatin1Char('0')));
    ClPerson* people = personList();
    ASSERT_NE(people, nullptr);
    people->calcDisp(1);
    // Taken before the Entwurf exists: the expected before + 1000 is the Entwurf itself plus 999
    // copies.
    const int before = documents().count();

    // A document made before any person is marked: an Entwurf without a customer.
    choose(menuNamed(QStringLiteral("Funktionen")), clApp->newFormularMenuItem);
    const int entwurf = formularWindows().frontDocument();
    ASSERT_GE(entwurf, 0);
    // A letter needs a line: the catalogue it sends.
    Dict catalogue = newArtkl(articles(), nullptr, true, true).value();
    dicSetString(catalogue, KEY("ArtklBezeich"), QStringLiteral("Katalog 2027"));
    articles().store().setChanged(catalogue);
    ASSERT_GE(documentServices().addArtikelToFakt(entwurf, catalogue), 0);
    // The Entwurf is remembered by its link and not by its index; after the copies have been added
    // it is looked up again through the link.
    const Link entwurfLink = Link(uint32_t(documents().record(entwurf)->f_link));
    const int kind = documents().record(entwurf)->fStatus;

    // Row 0 starts a new marking, and true for the rows after it adds them to what is marked
    // already.
    for (int r = 0; r < people->disp().size(); ++r) people->markRow(r, r > 0);
    ASSERT_EQ(people->markedPersons().size(), size_t(count));
    prompts.answer(QStringLiteral("Erstellen"));
    people->serienbrief();
    EXPECT_TRUE(prompts.done());
    EXPECT_FALSE(persons().serienbrief);
    ASSERT_EQ(documents().count(), before + count);

    // Every person is the customer of one letter; the Entwurf has the first.
    std::vector<int> letters;
    QStringList customers;
    for (int i = 0; i < documents().count(); ++i) {
        const FaktRecord* r = documents().record(i);
        // Documents without a customer are no letters. The Entwurf passes too, because by now it
        // has the first person.
        if (r->fPersLink == 0) continue;
        letters.push_back(i);
        EXPECT_EQ(r->fStatus, kind) << "the copies keep the Entwurf's kind";
    }
    ASSERT_EQ(letters.size(), size_t(count));
    const std::vector<Dict> marked = people->markedPersons();
    const int first = findFakturByLink(documents(), entwurfLink);
    ASSERT_GE(first, 0);
    EXPECT_EQ(documents().record(first)->fPersLink, dicLong(marked.front(), KEY("Link")));

    // Printed from the document list in the order of the persons: one PDF, a page each.
    std::sort(letters.begin(), letters.end(), [&](int a, int b) {
        // The letters are document indexes; they are ordered by where their customer stands in the
        // person store, which is the order the pages are compared with below.
        return persons().store().indexOfLink(Link(uint32_t(documents().record(a)->fPersLink)))
            < persons().store().indexOfLink(Link(uint32_t(documents().record(b)->fPersLink)));
    });
    PdfPrintPanels pdf;
    pdf.output = home() + "Serienbriefe.pdf";
    setPrintPanels(&pdf);
    EXPECT_EQ(stapeldruck(letters), 0);
    EXPECT_EQ(pdf.shown, 1) << "one print panel for the whole batch";
    std::unique_ptr<Poppler::Document> printed = readPdf(pdf.output);
    ASSERT_TRUE(printed);
    ASSERT_EQ(printed->numPages(), count);
    // Page by page the persons in order, each letter with the Entwurf's line.
    int named = 0;
    for (int page = 0; page < count; ++page) {
        const QString text = pageText(*printed, page);
        // Pages count from 0 and persons from 1: page 0 must hold "Vera Kunde0001", page 999 "Vera
        // Kunde1000". Thanks to the fixed width no name is the beginning of another.
        const QString want = QStringLiteral("Vera Kunde%1").arg(page + 1, 4, 10, QLatin1Char('0'));
        if (text.contains(want) && text.contains(QStringLiteral("Katalog 2027"))) ++named;
        else ADD_FAILURE() << page << ": " << text.toStdString();
    }
    EXPECT_EQ(named, count);
    // pdf is a local object, so the fixture's own panels take its place again before it goes.
    setPrintPanels(&panels);
}

TEST_F(SerialLettersProgram, ANumberedDocumentInFrontMakesNoSerialLetters)
{
    start();
    ASSERT_EQ(ended, 0);
    addPerson(QStringLiteral("Adler<Ida"));
    ClPerson* people = personList();
    people->calcDisp(1);
    choose(menuNamed(QStringLiteral("Funktionen")), clApp->newFormularMenuItem);
    const int front = formularWindows().frontDocument();
    ASSERT_GE(front, 0);
    // The number is what makes the document in front unfit: the command wants an Entwurf and says
    // so.
    documents().record(front)->fFakt_nr = 12;
    people->markRow(0, false);
    // Counted with the front document already there, so an equal count afterwards means that no
    // copy was made.
    const int before = documents().count();
    prompts.expectMessage();
    people->serienbrief();
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Entwurf")));
    EXPECT_EQ(documents().count(), before);
}

// Serial e-mails through the mail program on PATH: the placeholders of the
// program's form engine expanded per person, the mail noted in its "Info".
TEST_F(SerialLettersProgram, SerialMailsReachTheMailProgramExpandedPerPerson)
{
    start();
    ASSERT_EQ(ended, 0);
    // Kept before PATH is changed, because TearDown restores it from here.
    oldPath = qgetenv("PATH");
    QDir().mkpath(home() + "bin");
    qputenv("PATH", home().toLocal8Bit() + "bin:" + oldPath);
    QFile f(home() + "bin/xdg-email");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script appends its arguments to mails.txt, one per line, and closes a call with "----".
    // An argument that has line breaks itself, such as the body, spreads over several lines.
    f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + home() + "mails.txt\"; done\n"
             "echo ---- >> \"" + home() + "mails.txt\"\nexit 0\n")
                .toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // With another handover the script would not be called and the file would stay missing.
    ASSERT_NE(dynamic_cast<ProcessMailHandover*>(&mailHandover()), nullptr);

    const Dict ida = addPerson(QStringLiteral("Adler<Ida"), QStringLiteral("ida.adler@example.de"));
    const Dict jan = addPerson(QStringLiteral("Berg (Büro)<Jan"), QStringLiteral("jan.berg@example.de"));
    ClPerson* people = personList();
    people->calcDisp(1);
    people->markRow(people->rowOf(ida), false);
    people->markRow(people->rowOf(jan), true);
    prompts.inDialogOf<ClEditMailText>([](ClEditMailText& d) {
        d.subjectField->setText(QStringLiteral("Einladung für <KVORNAME> <KNACHNAME>"));
        d.textView->setPlainText(QStringLiteral("Hallo <KVORNAME>,\nwir laden Sie ein."));
        d.ok();
    });
    people->serienEmails();
    EXPECT_TRUE(prompts.done());

    QFile got(home() + "mails.txt");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    // The piece after the last "----" is empty and is dropped, so two calls give two entries.
    const QStringList mails = QString::fromUtf8(got.readAll()).split(QStringLiteral("----\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(mails.size(), 2);
    const QStringList first = mails[0].split('\n'), second = mails[1].split('\n');
    // The value is the line after its option. If the option is missing, indexOf gives -1 and the
    // line compared is the first one, which does not match either.
    EXPECT_EQ(first.value(first.indexOf("--subject") + 1), QStringLiteral("Einladung für Ida Adler"));
    // Only the first line of the body stands here; the second follows as a line of its own.
    EXPECT_EQ(first.value(first.indexOf("--body") + 1), QStringLiteral("Hallo Ida,"));
    EXPECT_TRUE(first.filter("mailto:").value(0).contains(QStringLiteral("ida.adler@example.de")));
    EXPECT_EQ(second.value(second.indexOf("--subject") + 1), QStringLiteral("Einladung für Jan Berg (Büro)"));
    // The name goes with the address, its parentheses as braces.
    EXPECT_EQ(QUrl::fromPercentEncoding(second.filter("mailto:").value(0).toLatin1()),
              QStringLiteral("mailto:\"Jan Berg {Büro}\" <jan.berg@example.de>"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yy"));
    EXPECT_TRUE(dicAttributedString(ida, KEY("Info")).text().endsWith(today + " Mail: Einladung für Ida Adler"));
    EXPECT_TRUE(dicAttributedString(jan, KEY("Info")).text().endsWith(today + " Mail: Einladung für Jan Berg (Büro)"));
}
