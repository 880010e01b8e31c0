/*
 * Runs the operations that work on several documents at once: output, mailing, completion,
 * merging, summing of receivables and barcode entry. Each test builds drafts in an in-memory
 * documents module, replaces delivery, the subject dialog and the mail program with its own
 * functions or fakes, and queues the answers to the questions it expects. It then checks return
 * values, document flags and numbers, stock and messages. Documents are passed to the operations
 * by list index but remembered by Link, and the index is looked up again after an operation may
 * have changed the list.
 */
#include "articles/functions/ArticleLookups.h"
#include "core/mail/MailHandover.h"
#include "core/state/Globals.h"
#include "documents/batch/BarcodeScan.h"
#include "documents/batch/BatchOutput.h"
#include "documents/batch/FaktMerge.h"
#include "documents/batch/Forderungen.h"
#include "documents/booking/BookingFixture.h"
#include "documents/functions/FaktTitle.h"
#include "documents/module/RealDocumentServices.h"
#include "documents/store/FaktLookups.h"
#include "documents/window/DocumentCommands.h"
#include "forms/formats/DefaultLayouts.h"
#include "support/KeptMail.h"

#include <QDir>
#include <gtest/gtest.h>

// Adds to the booking fixture what output needs: a source for form contents, one default layout, a
// PDF folder and a mail program that keeps its mails.
class BatchTest : public BookingFixture {
protected:
    void SetUp() override
    {
        BookingFixture::SetUp();
        setFormDocumentSource(&source);
        // The array is a handle on the module's own list, so clearing and appending here changes
        // the layouts the batch will use.
        Array formats = docs().formularFormatArray();
        formats.clear();
        formats.append(Value(defaultFormLayout()));
        QDir().mkpath(dataFolder() + "PDFs");
        prefSetObject(KEY("PdfPath"), Value(QString(dataFolder() + "PDFs")));
        setMailHandover(&mail);
        // This state is global and its attachments outlive a batch, so it is reset both before and
        // after each test; otherwise one test's attachments would turn up in the next.
        batchMailState() = BatchMailState();
    }
    void TearDown() override
    {
        // The hooks point at members of this fixture and are cleared before those go away.
        setMailHandover(nullptr);
        setFormDocumentSource(nullptr);
        batchMailState() = BatchMailState();
        BookingFixture::TearDown();
    }
    // A draft invoice for a new customer of that name, one line of `price` gross at 19 %.
    int draft(const QString& name, int64_t price = 11900, const QString& email = QStringLiteral("k@example.org"))
    {
        Dict c = addPerson(name);
        persAdrSetString(c, 0, KEY("E-Mail"), email);
        const int i = addDoc(FaktKind::rechnung);
        FaktRecord* r = docs().record(i);
        // This link is what gives the document its recipient; a batch refuses a document without
        // one.
        r->fPersLink = int32_t(linkOf(c));
        r->set(FaktBit::euro, true);
        Dict d = docs().dict(i);
        dicSetString(d, KEY("Name"), name);
        // Quantities and prices are in hundredths: 100 is one piece, and 11900 is 119.00 gross,
        // which at 19 % is 100.00 net.
        d.set(KEY("FormArtklArray"), Value(Array{Value(line(article(QStringLiteral("Tisch"), price), 100, price))}));
        setMwstBrutto(d, 2, price);
        // The record carries its own gross sum beside the line and the VAT entry, so all three are
        // given the same price to keep the draft consistent.
        r->fSum_brutto = price;
        markFakturChanged(docs(), i);
        return i;
    }
    // Looks the index up on each call, so it stays right when documents have moved. The Link must
    // exist, because the result is dereferenced unchecked.
    const FaktRecord& rec(Link link) { return *docs().record(findFakturByLink(docs(), link)); }
    Link linkAt(int i) { return Link(uint32_t(docs().record(i)->f_link)); }

    FakturFormSource source;
    KeptMail mail;
};

TEST_F(BatchTest, ABatchEndsAtItsFirstFailureAndNamesTheDocument)
{
    const std::vector<int> marked{draft("Erste GmbH"), draft("Zweite GmbH"), draft("Dritte GmbH")};
    // Taken before the batch, so that the checks afterwards do not depend on the indices in marked
    // still being right.
    const Link first = linkAt(marked[0]), second = linkAt(marked[1]), third = linkAt(marked[2]);
    std::vector<std::pair<Link, int>> delivered;  // Link and batch position
    BatchSteps steps;
    // Stands in for the real output. Returning false for the second document makes the batch stop
    // there; the position handed in counts from 1.
    steps.deliver = [&](int at, const QString&, int pos) {
        delivered.emplace_back(linkAt(at), pos);
        return linkAt(at) != second;  // the second one fails (a cancelled panel, a full disk)
    };
    prompts.expectMessage();
    EXPECT_EQ(stapelausgabe(docs(), marked, OutputMode::print, steps), -1);
    EXPECT_TRUE(prompts.done());

    // The third document is missing from the list, so nothing was attempted after the failure.
    EXPECT_EQ(delivered, (std::vector<std::pair<Link, int>>{{first, 1}, {second, 2}}));
    EXPECT_EQ(rec(first).fRech_nr(), 1) << "what went out before stays issued";
    EXPECT_TRUE(rec(first).has(FaktBit::gedruckt));
    EXPECT_EQ(rec(second).fFakt_nr, 0) << "the failed one is a draft again";
    EXPECT_FALSE(rec(second).has(FaktBit::gedruckt));
    EXPECT_EQ(rec(third).fFakt_nr, 0) << "the following ones are untouched";
    // Issuing would also have dated the document, so a zero day shows that the third was not even
    // prepared.
    EXPECT_EQ(rec(third).dateOld[FaktKind::rechnung], 0);
    ASSERT_FALSE(prompts.shown.empty());
    const QString text = prompts.shown.back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("Zweite GmbH"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Dritte GmbH"))) << text.toStdString();

    // The next batch over all three gives the second the next numbers.
    steps.deliver = [](int, const QString&, int) { return true; };
    EXPECT_EQ(stapelausgabe(docs(), {findFakturByLink(docs(), second), findFakturByLink(docs(), third)},
                            OutputMode::print, steps),
              0);
    // The failed attempt used up no number: the first document holds 1, and the second now gets 2
    // rather than 3.
    EXPECT_EQ(rec(second).fRech_nr(), 2);
    EXPECT_EQ(rec(third).fRech_nr(), 3);
}

TEST_F(BatchTest, MissingCustomersStopBeforeAnythingAndNoMarkedDocumentDoesNothing)
{
    const int good = draft("Erste GmbH");
    const int orphan = addDoc(FaktKind::rechnung);
    int calls = 0;
    BatchSteps steps;
    // Counts the deliveries and always reports success, so a stop cannot come from here.
    steps.deliver = [&](int, const QString&, int) { return ++calls > 0; };
    prompts.expectMessage();
    // The good document stands first, yet it is neither delivered nor numbered. The recipients of
    // all marked documents are thus checked before the first one goes out.
    EXPECT_EQ(stapelausgabe(docs(), {good, orphan}, OutputMode::print, steps), -1);
    EXPECT_TRUE(prompts.done());
    EXPECT_NE(prompts.shown.back().text.indexOf(QStringLiteral("Empfänger fehlt")), -1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(docs().record(good)->fFakt_nr, 0);

    // An empty selection counts as success, 0 and not -1, and no message is queued for it.
    EXPECT_EQ(stapelausgabe(docs(), {}, OutputMode::print, steps), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(BatchTest, MailBatchesAskForTheSubjectOnlyForTwoOrMoreAndCarryTheirState)
{
    batchMailState().attachments = {dataFolder() + "AGB.pdf"};
    int asked = 0;
    BatchSteps steps;
    // Takes the place of the subject dialog: the result says whether to go on, and the flag
    // whether the mails leave at once.
    steps.askSubject = [&](bool* sendNow) {
        ++asked;
        *sendNow = true;
        return true;
    };
    // One document: no subject dialog, no batch attachments.
    ASSERT_EQ(stapelausgabe(docs(), {draft("Erste GmbH")}, OutputMode::mailPdf, steps), 0);
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(mail.mails.size(), 1u);
    EXPECT_FALSE(mail.mails[0].sendNow);
    // The single attachment belongs to the document itself; the AGB.pdf set above is left to real
    // batches.
    EXPECT_EQ(mail.mails[0].attachments.size(), 1);

    // Two: the dialog once; every mail sent at once with the chosen attachment.
    const std::vector<int> two{draft("Zweite GmbH"), draft("Dritte GmbH")};
    ASSERT_EQ(stapelausgabe(docs(), two, OutputMode::mailPdf, steps), 0);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(mail.mails.size(), 3u);
    // Mail 0 is from the single document before, so the two of this batch are at 1 and 2.
    for (size_t m : {1u, 2u}) {
        EXPECT_TRUE(mail.mails[m].sendNow);
        EXPECT_TRUE(mail.mails[m].attachments.contains(dataFolder() + "AGB.pdf"));
    }
    // Only the attachments survive a batch. The counter and the send flag fall back, so the next
    // single mail is not sent at once by mistake.
    EXPECT_EQ(batchMailState().count, 1) << "reset after the batch";
    EXPECT_FALSE(batchMailState().sendNow);
    EXPECT_EQ(batchMailState().attachments.size(), 1) << "the attachments stay until emptied";

    // A cancelled subject dialog outputs nothing.
    steps.askSubject = [](bool*) { return false; };
    const std::vector<int> more{draft("Vierte GmbH"), draft("Fünfte GmbH")};
    EXPECT_EQ(stapelausgabe(docs(), more, OutputMode::mailText, steps), -1);
    EXPECT_EQ(mail.mails.size(), 3u);
    // The dialog comes before any numbering, so cancelling it leaves the documents as drafts.
    EXPECT_EQ(docs().record(more[0])->fFakt_nr, 0);
}

TEST_F(BatchTest, AMissingMailAddressIsAskedAboutWithTheAddressTheOutputUses)
{
    BatchSteps steps;
    // Two documents are marked, so the subject is asked for; agreeing here leaves the missing
    // address as the only reason to stop.
    steps.askSubject = [](bool*) { return true; };
    // The invoice goes to "RechE-Mail": no question although "E-Mail" is empty.
    const int viaRech = draft("Rech GmbH", 11900, QString());
    {
        // The dict is a handle on the customer in the list, so setting the address here is enough
        // for the batch to see it.
        Dict c = pers->store().dict(pers->store().indexOfLink(Link(uint32_t(docs().record(viaRech)->fPersLink))));
        persAdrSetString(c, 0, KEY("RechE-Mail"), QStringLiteral("buchhaltung@example.org"));
    }
    const int none = draft("Ohne GmbH", 11900, QString());
    const std::vector<int> marked{viaRech, none};

    prompts.answer(QStringLiteral("Abbruch"));
    EXPECT_EQ(stapelausgabe(docs(), marked, OutputMode::mailText, steps), -1);
    EXPECT_TRUE(prompts.done());
    // One question for two marked documents: the one with the invoice address raised none.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("Ohne GmbH")));
    EXPECT_EQ(prompts.shown[0].defaultButton(), QStringLiteral("Abbruch"));
    EXPECT_TRUE(mail.mails.empty());

    prompts.answer(QStringLiteral("Weiter"));
    EXPECT_EQ(stapelausgabe(docs(), marked, OutputMode::mailText, steps), 0);
    EXPECT_TRUE(prompts.done());
    // Going on does not skip the document without an address; a mail is made for it too.
    ASSERT_EQ(mail.mails.size(), 2u);
    EXPECT_EQ(mail.mails[0].recipients, QStringLiteral("buchhaltung@example.org"));
}

TEST_F(BatchTest, CompletionBooksAndSettlesStockAsTheSingleCompletionDoes)
{
    // The stock starts at 5000, that is 50 pieces, and each invoice below takes 200, that is two.
    Dict counted = article(QStringLiteral("gezählt"), 1000, 2, 1, 5000);
    auto invoice = [&](const QString& name) {
        // The booked gross of 2000 matches the line set below: two pieces at 10.00 make 20.00.
        const int i = addBookable(FaktKind::rechnung, {{2, 2000}}, 0, 0, day(2025, 5, 5), name);
        docs().record(i)->fPersLink = int32_t(linkOf(addPerson(name)));
        Dict d = docs().dict(i);
        d.set(KEY("FormArtklArray"), Value(Array{Value(line(counted, 200, 1000))}));
        return i;
    };
    const int single = invoice(QStringLiteral("Einzeln"));
    prompts.answer(QStringLiteral("Ja"));
    ASSERT_TRUE(erledigeFaktur(docs(), single));
    const int64_t afterSingle = dicLong(articleNow(counted), KEY("Bestand"));
    // 5000 less 200. This single completion is the yardstick for the batch that follows.
    EXPECT_EQ(afterSingle, 4800);

    const std::vector<int> marked{invoice(QStringLiteral("Erste")), invoice(QStringLiteral("Zweite"))};
    const Link a = linkAt(marked[0]), b = linkAt(marked[1]);
    // One stock question per document, answered in the order of the batch.
    prompts.answer(QStringLiteral("Ja"));
    prompts.answer(QStringLiteral("Nein"));
    EXPECT_EQ(erledigeFakturen(docs(), marked), 2);
    EXPECT_TRUE(prompts.done());
    for (Link l : {a, b}) {
        EXPECT_TRUE(rec(l).has(FaktBit::erledigt));
        EXPECT_TRUE(rec(l).has(FaktBit::gebucht));
        // The flag is set on both, also on the one answered with "Nein", so it does not prove that
        // the stock was reduced.
        EXPECT_TRUE(rec(l).has(FaktBit::lager_sub));
    }
    // One entry from the single completion and two from the batch.
    EXPECT_EQ(journal().size(), 3u);
    // 4800 less 200 for the first document only; taking out for both would give 4400.
    EXPECT_EQ(dicLong(articleNow(counted), KEY("Bestand")), 4600) << "the first took out, the second did not";

    // A cancelled booking leaves that one open and goes on with the next.
    const std::vector<int> next{invoice(QStringLiteral("Dritte")), invoice(QStringLiteral("Vierte"))};
    const Link c = linkAt(next[0]), d = linkAt(next[1]);
    services->titles.clear();
    // Cancels the first booking of this batch. Only one stock answer is queued, because the
    // cancelled document must not get as far as that question.
    services->cancelAt = 1;
    prompts.answer(QStringLiteral("Später"));
    // The result counts the completed documents, not the marked ones.
    EXPECT_EQ(erledigeFakturen(docs(), next), 1);
    EXPECT_TRUE(prompts.done());
    EXPECT_FALSE(rec(c).has(FaktBit::erledigt));
    EXPECT_FALSE(rec(c).has(FaktBit::gebucht));
    EXPECT_TRUE(rec(d).has(FaktBit::erledigt));
}

TEST_F(BatchTest, MergingTwoDocumentsOfOneCustomerGivesOneWithHeadingsAndBothLines)
{
    Dict customer = addPerson(QStringLiteral("Müller GmbH"));
    Dict tisch = article(QStringLiteral("Tisch"), 11900), stuhl = article(QStringLiteral("Stuhl"), 5000);
    // Makes a delivery note of one line for the shared customer. Number and stock flag differ
    // between the two, so that headings and the merged flag can be told apart.
    auto order = [&](const Dict& a, int64_t price, int32_t nr, bool stockTaken) {
        const int i = addDoc(FaktKind::lieferschein, {{FaktKind::lieferschein, day(2025, 5, 5)}}, nr);
        FaktRecord* r = docs().record(i);
        r->fPersLink = int32_t(linkOf(customer));
        r->set(FaktBit::lager_sub, stockTaken);
        Dict d = docs().dict(i);
        d.set(KEY("FormArtklArray"), Value(Array{Value(line(a, 100, price))}));
        return i;
    };
    const std::vector<int> marked{order(tisch, 11900, 41, true), order(stuhl, 5000, 42, false)};
    const Link s1 = linkAt(marked[0]), s2 = linkAt(marked[1]);
    // Three heading texts, of which the empty one yields no line. Two headings and one article
    // line per source give 3 + 3 = 6 lines.
    setConflateSettings({true, {QString(), QStringLiteral("<FART> Nr. <FNR> vom <FDATUM>"), QStringLiteral("-")}});
    const int before = docs().count();

    const Link merged = zusammenfassen(docs(), marked);
    // A Link of 0 would mean that no document was made, and the lookups below would have nothing
    // to find.
    ASSERT_NE(merged, 0u);
    EXPECT_EQ(docs().count(), before + 1);
    const int m = findFakturByLink(docs(), merged);
    const Array got = lines(m);
    QStringList texts;
    for (const Value& v : got.items()) {
        Dict l = v.toDict();
        // Type and designation in one text, so that a heading shows as "1:..." and a failed check
        // prints the whole layout.
        texts << QStringLiteral("%1:%2").arg(dicLong(l, KEY("FormArtklType"))).arg(dicString(l, KEY("ArtklBezeich")));
    }
    // The first heading is empty: two heading lines per source, then its lines.
    const QString h1 = layoutHeading(docs(), findFakturByLink(docs(), s1), QStringLiteral("<FART> Nr. <FNR> vom <FDATUM>"));
    EXPECT_TRUE(h1.contains(QStringLiteral("Nr. 41"))) << h1.toStdString();
    EXPECT_TRUE(h1.contains(QStringLiteral("05.05.25"))) << h1.toStdString();
    ASSERT_EQ(got.size(), 6) << texts.join(" | ").toStdString();
    // Places 0 and 1 head the first source and 3 and 4 the second; the articles stand at 2 and 5.
    for (int at : {0, 1, 3, 4}) EXPECT_TRUE(texts[at].startsWith(QStringLiteral("1:"))) << texts[at].toStdString();
    Dict heading = got.at(0).toDict();
    // The heading may sit in either field: the longer text is taken if it is filled, otherwise the
    // designation.
    EXPECT_EQ(dicString(heading, KEY("FormArtklText")).isEmpty() ? dicString(heading, KEY("ArtklBezeich")) : dicString(heading, KEY("FormArtklText")),
              h1);
    EXPECT_TRUE(texts[2].endsWith(QStringLiteral("Tisch")));
    EXPECT_TRUE(texts[5].endsWith(QStringLiteral("Stuhl")));
    // The test did not create this article itself; after a merge with headings it has to be in the
    // article list.
    EXPECT_TRUE(findArtklByNr(articles(), QStringLiteral("Trennfeld")).has_value());

    const FaktRecord& r = rec(merged);
    EXPECT_EQ(Link(uint32_t(r.fPersLink)), linkOf(customer));
    EXPECT_EQ(r.fFakt_nr, 0) << "a new draft";
    // The flag may not be taken over from the first source alone: the second still has to take out
    // its stock, and a set flag would hide that.
    EXPECT_FALSE(r.has(FaktBit::lager_sub)) << "one source had not taken its stock";
    // The sources are as they were; the copied lines are copies.
    EXPECT_EQ(lines(findFakturByLink(docs(), s1)).size(), 1);
    // Changing the merged line to 900 must leave the source at 100. With a shared dict, editing
    // the merged document would silently alter the delivery note.
    Dict copy = got.at(2).toDict();
    dicSetLong(copy, KEY("ArtklAnzahl"), 900);
    EXPECT_EQ(dicLong(lines(findFakturByLink(docs(), s1)).at(0).toDict(), KEY("ArtklAnzahl")), 100);

    // Without headings only the lines; the heading texts read back with defaults filled in.
    setConflateSettings({false, {QString(), QString(), QString()}});
    EXPECT_EQ(conflateSettings().texts.value(1), QStringLiteral("<FART> Nr. <FNR> vom <FDATUM>"));
    // The indices are looked up again, since the first merge added a document to the list.
    const Link plain = zusammenfassen(docs(), {findFakturByLink(docs(), s1), findFakturByLink(docs(), s2)});
    EXPECT_EQ(lines(findFakturByLink(docs(), plain)).size(), 2);
}

TEST_F(BatchTest, TheReceivablesAreSummedByKindInTheMainCurrency)
{
    struct Row {
        int kind;
        int64_t netto, brutto;
        bool done, deleted;
    };
    const Row rows[] = {
        {FaktKind::angebot, 50000, 59500, false, false},       // an offer: left out
        {FaktKind::lieferschein, 10000, 11900, false, false},
        {FaktKind::rechnung, 20000, 23800, false, false},
        {FaktKind::rechnung, 1000, 1190, true, false},         // done: left out
        {FaktKind::rechnung, 3000, 3570, false, true},         // deleted: left out
        {FaktKind::erinnerung, 500, 595, false, false},
        {FaktKind::letzteMahnung, 700, 833, false, false},
        {FaktKind::bestellung, 8000, 9520, false, false},
        {FaktKind::gutschrift, 40000, 47600, false, false},
    };
    for (const Row& row : rows) {
        const int i = addDoc(row.kind);
        FaktRecord* r = docs().record(i);
        r->set(FaktBit::euro, true);
        r->fSum_netto = row.netto;
        r->fSum_brutto = row.brutto;
        r->set(FaktBit::erledigt, row.done);
        // Deleting only sets a bit here and the record stays in the list, so the sum has to skip
        // it by itself.
        if (row.deleted) r->bit |= recordDeleted;
    }
    const Forderungen f = calcForderungen(docs());
    EXPECT_EQ(f.lief.netto, 10000);
    EXPECT_EQ(f.rech.brutto, 23800);
    // Reminders of different levels share one sum: 500 + 700 net, and 595 + 833 gross.
    EXPECT_EQ(f.mahn.netto, 1200);
    EXPECT_EQ(f.mahn.brutto, 1428);
    // Delivery notes, invoices and reminders together: 10000 + 20000 + 1200.
    EXPECT_EQ(f.forderung.netto, 31200);
    EXPECT_EQ(f.forderung.brutto, 37128);
    // Orders and credit notes are entered as positive sums but come back negative, so the totals
    // below can simply be added.
    EXPECT_EQ(f.bestell.netto, -8000);
    EXPECT_EQ(f.gut.brutto, -47600);
    // -8000 for the order and -40000 for the credit note.
    EXPECT_EQ(f.verbindlichkeiten.netto, -48000);
    EXPECT_EQ(f.verbindlichkeiten.brutto, -57120);
    // 31200 - 48000 net, and 37128 - 57120 gross.
    EXPECT_EQ(f.differenz.netto, -16800);
    EXPECT_EQ(f.differenz.brutto, -19992);
}

TEST_F(BatchTest, ScannedArticlesWaitCountUpAndGoIntoTheFrontDocument)
{
    Dict a = article(QStringLiteral("Apfel"), 100), b = article(QStringLiteral("Birne"), 200);
    // The dict that article() returns is the one in the list, so the code set here is found by the
    // scanner.
    dicSetString(a, KEY("ArtklEAN"), QStringLiteral("4001234500001"));
    dicSetString(b, KEY("ArtklEAN"), QStringLiteral("4009876500002"));
    const QString A = QStringLiteral("4001234500001"), B = QStringLiteral("4009876500002");
    struct Step {
        QString code;
        bool scan;  // false: take now
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList lines;  // designation x quantity
        Link waiting;
    };
    // A scanned article waits and is counted up; a different one writes it into the document and
    // waits in its place. So A A A B gives one line of 300 with B waiting. Taking now closes the
    // first A at 100, and the take and the next scan make up the line of 200. An unknown code
    // writes nothing and leaves the waiting article alone, and an empty one starts nothing.
    const Case cases[] = {
        {"A A A B", {{A, true}, {A, true}, {A, true}, {B, true}}, {"Apfel x 300"}, linkOf(b)},
        {"A take A B", {{A, true}, {A, false}, {A, true}, {B, true}}, {"Apfel x 100", "Apfel x 200"}, linkOf(b)},
        {"unknown code", {{A, true}, {QStringLiteral("999"), true}}, {}, linkOf(a)},
        {"empty code", {{QString(), true}}, {}, 0},
    };
    for (const Case& c : cases) {
        const int doc = draft(QStringLiteral("Kunde"));
        Dict d = docs().dict(doc);
        // The draft comes with a line of its own, which is removed so that only scanned lines are
        // compared.
        d.set(KEY("FormArtklArray"), Value(Array()));
        // A new scanner for each case, as the waiting article and its count are kept in it.
        BarcodeScan scanner;
        for (const Step& s : c.steps) scanner.scan(docs(), doc, s.code, s.scan);
        QStringList got;
        for (const Value& v : lines(doc).items()) {
            Dict l = v.toDict();
            got << QStringLiteral("%1 x %2").arg(dicString(l, KEY("ArtklBezeich"))).arg(dicLong(l, KEY("ArtklAnzahl")));
        }
        EXPECT_EQ(got, c.lines) << c.name;
        EXPECT_EQ(scanner.waiting(), c.waiting) << c.name;
    }

    // A short code finds the first article containing it; a whole code the article that has it.
    Dict c2 = article(QStringLiteral("Kirsche"), 300);
    dicSetString(c2, KEY("ArtklEAN"), QStringLiteral("4001"));
    // "4001" is also the start of Apfel's code, and Apfel was added earlier, yet the exact match
    // wins.
    EXPECT_EQ(findArticleForCode(articles(), QStringLiteral("4001"), {}), arts->store().indexOfLink(linkOf(c2)));
    EXPECT_EQ(findArticleForCode(articles(), QStringLiteral("40012"), {}), arts->store().indexOfLink(linkOf(a)));
    // All three codes contain "400", so the order in the list decides and Apfel is found.
    EXPECT_EQ(findArticleForCode(articles(), QStringLiteral("400"), {}), arts->store().indexOfLink(linkOf(a)));
    // The filter turns Apfel down and the search goes on to the next match, Birne.
    EXPECT_EQ(findArticleForCode(articles(), QStringLiteral("400"), [&](const Dict& x) { return linkOf(x) != linkOf(a); }),
              arts->store().indexOfLink(linkOf(b)));

    // Without a document window in front the user is told so.
    BarcodeScan scanner;
    prompts.expectMessage();
    // An index of -1 stands for no front document. The code itself is a known one, so the outcome
    // can only come from the missing document.
    EXPECT_EQ(scanner.scan(docs(), -1, A, true), BarcodeScan::Outcome::NoDocument);
    EXPECT_TRUE(prompts.done());
}
