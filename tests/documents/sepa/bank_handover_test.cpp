/*
 * Checks the way from stored documents to a SEPA file and back. Most tests build customers and
 * documents, take output paths from run and call handOverBankX, which has a script write the file.
 * They then compare four things: the returned number of documents, the messages shown, the file as
 * readSepa sees it, and the bankx mark on each record. Others go to single steps: the questions
 * asked before a handover, the due days, the argument lists for the scripts, and the handler
 * called directly. Expected messages and answers are queued in prompts before the call that needs
 * them.
 */
#include "documents/sepa/SepaFixture.h"

#include "core/scripts/ScriptHandler.h"
#include "documents/sepa/SepaHandler.h"
#include "documents/store/FaktKinds.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Helpers for the two traces a handover leaves on a document, the bankx bit in its record and the
// Changed key in its dictionary, and for replacing a script.
class BankHandover : public SepaFixture {
protected:
    // Finds a payment by its end-to-end id, so tests do not depend on the order in the file. If
    // there is none, the test is marked as failed and the empty object makes the comparisons that
    // follow fail without a crash.
    QJsonObject payment(const SepaRead& read, const QString& id)
    {
        for (const QJsonValue& v : read.payments)
            if (v.toObject().value("id").toString() == id) return v.toObject();
        ADD_FAILURE() << "no payment " << id.toStdString();
        return {};
    }
    bool handedOver(int index) { return rec(index).has(FaktBit::bankx); }
    bool changed(int index) { return dicBool(docs().dict(index), KEY("Changed")); }
    // Called after the documents are built, so that a Changed key found later can only come from
    // the handover. A missing key reads as false.
    void clearChanged(std::initializer_list<int> indices)
    {
        for (int i : indices) docs().dict(i).remove(KEY("Changed"));
    }
    // A stand-in for the installation's script.
    void standIn(const char* name, const QByteArray& body)
    {
        const QString path = resources + "Scripts/" + name;
        QFile::remove(path);
        writeBytes(path, "#!/bin/sh\n" + body);
        // A newly written file is not executable; without this bit the system would refuse to
        // start it. The first line written above names the shell that runs it.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
};
} // namespace

// Covers direct debits at the edges of the input: an account with blanks, a bank code in place of
// a BIC, and the largest amount. Passing 0 as the day leaves each payment on its document's own
// due day.
TEST_F(BankHandover, ThreeInvoicesWithMandatesBecomeOneDirectDebitFile)
{
    Dict a = payer("Jürgen Groß & Co", "DE02 1203 0000 0000 2020 51", "M-100", "BYLADEM1001");
    // The holder takes precedence over the customer's name, so the file has Juergen Gross without
    // the Co. The umlaut becomes ue and the sharp s becomes ss, as the reader admits only basic
    // Latin letters.
    dicSetString(a, KEY("Inhaber"), "Jürgen Groß");
    const Dict b = payer("Anna Bauer", "AT611904300234573201", "M-200", "37040044");
    const Dict c = payer("Chantal Müller", "NL91ABNA0417164300", "M-300");
    const int i1 = billed(a, FaktKind::rechnung, 101, 12345);
    const int i2 = billed(b, FaktKind::rechnung, 102, 100);
    // The largest amount in cents that is accepted; one cent more is refused in the test of wrong
    // accounts below.
    const int i3 = billed(c, FaktKind::rechnung, 103, 2147483647);
    clearChanged({i1, i2, i3});

    const BankXRun r = run();
    // The name is fixed when the run is made, before anything is written.
    EXPECT_EQ(QFileInfo(r.debitFile).fileName(), "SEPA-Lastschriften 2024-03-15 1030.xml");
    EXPECT_EQ(handOverBankX(docs(), {i1, i2, i3}, bankXSettings(), 0, r), 3);
    EXPECT_TRUE(prompts.done());
    // No document here is a transfer, so that file is not even created.
    EXPECT_FALSE(QFileInfo::exists(r.transferFile));

    const SepaRead read = readSepa(r.debitFile);
    EXPECT_TRUE(read.errors.isEmpty()) << read.errors.join("; ").toStdString();
    EXPECT_EQ(read.kind, "pain.008.001.02");
    EXPECT_EQ(read.count, 3);
    // 123.45 + 1.00 + 21474836.47. In cents this is 2147496092, more than a signed 32-bit integer
    // holds, so the sum needs a wider type than its largest part.
    EXPECT_EQ(read.ctrlSum, "21474960.92");
    const struct {
        int index;
        const char* amount;
        const char* iban;
        const char* bic;
        const char* name;
        const char* mandate;
    } expected[] = {
        {i1, "123.45", "DE02120300000000202051", "BYLADEM1001", "Juergen Gross", "M-100"},
        {i2, "1.00", "AT611904300234573201", "", "Anna Bauer", "M-200"},  // an old bank code goes on as no BIC
        {i3, "21474836.47", "NL91ABNA0417164300", "", "Chantal Mueller", "M-300"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.mandate);
        const QJsonObject p = payment(read, bankXReference(rec(e.index)));
        EXPECT_EQ(p.value("amount").toString(), e.amount);
        EXPECT_EQ(p.value("iban").toString(), e.iban);
        EXPECT_EQ(p.value("bic").toString(), e.bic);
        EXPECT_EQ(p.value("name").toString(), e.name);
        EXPECT_EQ(p.value("mandate").toString(), e.mandate);
        EXPECT_EQ(p.value("signed").toString(), "2023-02-01");
        EXPECT_EQ(p.value("seq").toString(), "RCUR");
        EXPECT_EQ(p.value("instrument").toString(), "CORE");
        EXPECT_EQ(p.value("creditor").toString(), "DE98ZZZ09999999999");
        EXPECT_EQ(p.value("date").toString(), qdateOfDayNumber(bankXDueDay(docs(), e.index)).toString(Qt::ISODate));
        EXPECT_EQ(p.value("purpose").toString(), QString("Rechnung Nr. %1").arg(rec(e.index).fRech_nr()));
        EXPECT_TRUE(handedOver(e.index));
        // The mark has to be saved with the document, so a successful handover also flags it as
        // changed.
        EXPECT_TRUE(changed(e.index));
    }
}

// Money going out needs no mandate, so these customers have none. Purchase orders and credit notes
// share one transfer file, and a nonzero day replaces the due days of the documents.
TEST_F(BankHandover, CreditNotesAndPurchaseOrdersBecomeTransfersOnTheCommonDay)
{
    const Dict a = payer("Lieferant Eins", "DE89370400440532013000");
    const Dict b = payer("Kundin Zwei", "FR1420041010050500013M02606", QString(), "BNPAFRPP");
    const int order = billed(a, FaktKind::bestellung, 201, 50000);
    const int credit = billed(b, FaktKind::gutschrift, 202, 1999);
    const BankXRun r = run();
    EXPECT_EQ(handOverBankX(docs(), {order, credit}, bankXSettings(), day(2024, 3, 20), r), 2);
    EXPECT_FALSE(QFileInfo::exists(r.debitFile));

    const SepaRead read = readSepa(r.transferFile);
    EXPECT_TRUE(read.errors.isEmpty()) << read.errors.join("; ").toStdString();
    EXPECT_EQ(read.kind, "pain.001.001.03");
    EXPECT_EQ(read.count, 2);
    EXPECT_EQ(read.ctrlSum, "519.99");
    const QJsonObject o = payment(read, bankXReference(rec(order)));
    EXPECT_EQ(o.value("purpose").toString(), "Bestellung Nr. 201");
    EXPECT_EQ(o.value("amount").toString(), "500.00");
    EXPECT_EQ(o.value("date").toString(), "2024-03-20");
    const QJsonObject g = payment(read, bankXReference(rec(credit)));
    // These kinds have no invoice number; their purpose texts use the document number.
    EXPECT_EQ(g.value("purpose").toString(), "Gutschrift Nr. 202");
    EXPECT_EQ(g.value("iban").toString(), "FR1420041010050500013M02606");
    EXPECT_EQ(g.value("bic").toString(), "BNPAFRPP");
    EXPECT_TRUE(handedOver(order) && handedOver(credit));
}

// Each faulty document is reported and left out while the rest goes on. The messages come in the
// order of the list, which the indices into prompts.shown rely on.
TEST_F(BankHandover, AWrongAccountOrMissingMandateIsNamedAndOnlyThatDocumentStays)
{
    const Dict good = payer("Gut Zahler", "DE02120300000000202051", "M-1");
    // Only the last digit differs from the valid account, 52 instead of 51. Length and country
    // still fit, so the check digits alone reveal the error.
    const Dict badIban = payer("Falsch Ziffer", "DE02120300000000202052", "M-2");
    // Nine characters; a BIC has eight or eleven.
    const Dict badBic = payer("Falsch Bic", "DE02120300000000202051", "M-3", "COBADEFFX");
    const Dict noMandate = payer("Ohne Mandat", "DE02120300000000202051");
    const int ok = billed(good, FaktKind::rechnung, 1, 1000);
    const int i2 = billed(badIban, FaktKind::rechnung, 2, 1000);
    const int i3 = billed(badBic, FaktKind::rechnung, 3, 1000);
    const int i4 = billed(noMandate, FaktKind::rechnung, 4, 1000);
    // 2147483648 cents, one more than the limit, shown to the user as 21.474.836,48.
    const int tooMuch = billed(good, FaktKind::rechnung, 5, 2147483648);
    const int nothing = billed(good, FaktKind::rechnung, 6, 0);
    for (int n = 0; n < 5; ++n) prompts.expectMessage();
    const BankXRun r = run();
    EXPECT_EQ(handOverBankX(docs(), {ok, i2, i3, i4, tooMuch, nothing}, bankXSettings(), 0, r), 1);
    ASSERT_EQ(prompts.shown.size(), 5u);
    EXPECT_TRUE(prompts.shown[0].text.contains("IBAN DE02120300000000202052 von Falsch Ziffer ist falsch"));
    EXPECT_TRUE(prompts.shown[0].text.contains("Beleg Nr. 2 wird nicht übergeben"));
    EXPECT_TRUE(prompts.shown[1].text.contains("BIC COBADEFFX von Falsch Bic ist falsch"));
    EXPECT_TRUE(prompts.shown[2].text.contains("Mandat von Ohne Mandat"));
    EXPECT_TRUE(prompts.shown[3].text.contains("21.474.836,48") && prompts.shown[3].text.contains("zu groß"));
    EXPECT_TRUE(prompts.shown[4].text.contains("nicht positiv"));
    EXPECT_TRUE(handedOver(ok));
    for (int i : {i2, i3, i4, tooMuch, nothing}) EXPECT_FALSE(handedOver(i)) << i;
    const SepaRead read = readSepa(r.debitFile);
    EXPECT_TRUE(read.errors.isEmpty()) << read.errors.join("; ").toStdString();
    EXPECT_EQ(read.count, 1);
}

// The creditor id matters only for direct debits, the firm's own account for both kinds. One
// customer serves both documents, so only the setting under test can make the difference.
TEST_F(BankHandover, AWrongOwnAccountOrCreditorIdStopsWhatDependsOnIt)
{
    const Dict c = payer("Gut Zahler", "DE02120300000000202051", "M-1");
    const int debit = billed(c, FaktKind::rechnung, 1, 1000);
    const int credit = billed(c, FaktKind::gutschrift, 2, 1000);
    BankXSettings s = bankXSettings();
    // Check digits 97 instead of the valid 98. The invoice is held back, while the credit note
    // still goes out and gives the result 1.
    s.glaeubigerId = "DE97ZZZ09999999999";
    prompts.expectMessage();
    EXPECT_EQ(handOverBankX(docs(), {debit, credit}, s, 0, run()), 1);
    EXPECT_TRUE(prompts.shown.back().text.contains("Gläubiger-ID „DE97ZZZ09999999999“ ist falsch"));
    EXPECT_FALSE(handedOver(debit));
    EXPECT_TRUE(handedOver(credit));

    // The first handover set this mark. It must be cleared, or the last check could not tell that
    // the second call set none.
    rec(credit).set(FaktBit::bankx, false);
    s = bankXSettings();
    s.konto = "DE00370400440532013000";
    prompts.expectMessage();
    EXPECT_EQ(handOverBankX(docs(), {debit, credit}, s, 0, run()), 0);
    EXPECT_TRUE(prompts.shown.back().text.contains("keine gültige IBAN"));
    EXPECT_FALSE(handedOver(debit) || handedOver(credit));
}

TEST_F(BankHandover, AFailingScriptLeavesNoMarkAndItsMessageIsShown)
{
    const Dict c = payer("Gut Zahler", "DE02120300000000202051", "M-1");
    const struct {
        const char* body;
        const char* shown;
    } standIns[] = {
        {"echo 'Konto gesperrt' >&2\nexit 1\n", "Konto gesperrt"},
        {"exit 0\n", "konnten nicht korrekt"},  // no answer is no success either
        {"echo 7\nexit 0\n", "konnten nicht korrekt"},
    };
    for (const auto& s : standIns) {
        SCOPED_TRACE(s.body);
        // A new document for each case, so no mark or Changed key carries over from the one
        // before.
        const int i = billed(c, FaktKind::rechnung, 1, 1000);
        clearChanged({i});
        standIn("BankX", s.body);
        prompts.expectMessage();
        EXPECT_EQ(handOverBankX(docs(), {i}, bankXSettings(), 0, run()), 0);
        // Calling back on an empty list is undefined, so the test stops here if no message came.
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(prompts.shown.back().text.contains("konnten nicht korrekt an Bank X Pro übergeben werden"));
        EXPECT_TRUE(prompts.shown.back().text.contains(s.shown));
        EXPECT_FALSE(handedOver(i));
        EXPECT_FALSE(changed(i));
    }
}

// Files of earlier runs are compared byte for byte, as a changed payment could leave the count the
// same.
TEST_F(BankHandover, EachRunStartsAFileOfItsOwnAndAFailedPaymentIsNotInIt)
{
    const Dict c = payer("Gut Zahler", "DE02120300000000202051", "M-1");
    const Dict wrong = payer("Falsch", "DE02120300000000202051", "M-2");
    const int i1 = billed(c, FaktKind::rechnung, 1, 1000);
    const int i2 = billed(wrong, FaktKind::rechnung, 2, 2000);
    const BankXRun first = run();
    EXPECT_EQ(handOverBankX(docs(), {i1}, bankXSettings(), 0, first), 1);
    const QByteArray before = bytesOf(first.debitFile);

    // A payment the script refuses leaves the run's file as it was.
    BankXRun second = run();
    EXPECT_NE(second.debitFile, first.debitFile);
    // Both runs carry the same minute, and the first file exists by now, so the second name gets a
    // number.
    EXPECT_EQ(QFileInfo(second.debitFile).fileName(), "SEPA-Lastschriften 2024-03-15 1030 (2).xml");
    // The invoice already has its mark from the first run. handOverBankX does not ask about that;
    // the question belongs to checkBankXDocuments.
    EXPECT_EQ(handOverBankX(docs(), {i1}, bankXSettings(), 0, second), 1);
    const QByteArray secondBefore = bytesOf(second.debitFile);
    // Cleared only after the run's file exists, so the next call could have added to it.
    second.firmName.clear();  // without the firm's name nothing is handed over
    prompts.expectMessage();
    EXPECT_EQ(handOverBankX(docs(), {i2}, bankXSettings(), 0, second), 0);
    EXPECT_TRUE(prompts.shown.back().text.contains("Name der eigenen Firma fehlt"));
    EXPECT_EQ(bytesOf(second.debitFile), secondBefore);
    EXPECT_EQ(bytesOf(first.debitFile), before);
    EXPECT_EQ(readSepa(first.debitFile).count, 1);
    EXPECT_EQ(readSepa(second.debitFile).count, 1);
    EXPECT_FALSE(handedOver(i2));
}

// The same payment takes two forms: a list with one element per argument, and a single line with
// tabs between the fields. Only the second must strip tabs and line breaks from the data.
TEST_F(BankHandover, TheElementListAndTheMacGiroLineCarryTheDocument)
{
    Dict c = payer("Tab\tHalter", "DE02120300000000202051", "M-9", "BYLADEM1001");
    dicSetString(c, KEY("Inhaber"), "Inhaber\tmit\nUmbruch");
    const int i = billed(c, FaktKind::rechnung, 7, 123456);
    BankXSettings s = bankXSettings();
    s.subTyp = 41;
    s.zweck = "Rechnung Nr. <FRECHNR>";
    QString problem;
    const std::optional<BankXPayment> p = bankXPayment(docs(), i, s, day(2024, 4, 2), &problem);
    // Without a payment the test must stop, because p is dereferenced next.
    ASSERT_TRUE(p) << problem.toStdString();
    const QStringList e = bankXElements(*p, s);
    ASSERT_EQ(e.size(), 15);
    // Tabs and line breaks stay here, as each element is an argument of its own and nothing is
    // split.
    EXPECT_EQ(e[0], "Inhaber\tmit\nUmbruch");
    // The own account is passed on as the preference has it, blanks included.
    EXPECT_EQ(e[1], "DE89 3704 0044 0532 0130 00");
    EXPECT_EQ(e[2], "DE02120300000000202051");
    EXPECT_EQ(e[3], "BYLADEM1001");
    EXPECT_EQ(e[4], "sepadebit");
    EXPECT_EQ(e[5], "Rechnung Nr. 5007");
    EXPECT_EQ(e[6], "");
    EXPECT_EQ(e[8], "B2B");
    EXPECT_EQ(e[9], "yes");
    // Whole cents without a separator, unlike the MacGiro line, where the same total reads EUR
    // 1.234,56.
    EXPECT_EQ(e[10], "123456");
    EXPECT_EQ(e[11], "DE98ZZZ09999999999");
    EXPECT_EQ(e[12], "M-9");
    EXPECT_EQ(e[13], "01.02.2023");
    EXPECT_EQ(e[14], "02.04.2024");
    EXPECT_EQ(p->reference, "5007/2024");

    // split keeps empty fields, so 43 tabs always give 44 fields. A tab left in the holder's name
    // would add one and shift all that follow.
    const QStringList f = macGiroLine(*p, s).split('\t');
    ASSERT_EQ(f.size(), 44);  // tabs and line breaks of the holder do not shift a field
    EXPECT_EQ(f[0], "SEPA-Lastschrift");
    EXPECT_EQ(f[2], "41");
    EXPECT_EQ(f[9], "DE02120300000000202051");
    EXPECT_EQ(f[10], "Inhaber mit Umbruch");
    EXPECT_EQ(f[12], "EUR 1.234,56");
    EXPECT_EQ(f[20], "FALSCH");
    // One field packs several values, with the character U+25CA between them: the reference, the
    // mandate and its signature date among others.
    EXPECT_EQ(f[25], QString("SEPA") + QChar(0x25CA) + "5007/2024" + QChar(0x25CA) + "M-9" + QChar(0x25CA) +
                         "01.02.2023" + QChar(0x25CA) + "4");
    EXPECT_EQ(f[43], "02.04.2024");

    // The installation's MacGiro script reads the same line into the file.
    prefSetLong(KEY("BankXMacGiro"), 1);
    prefSetLong(KEY("BankXSubTyp"), 43);
    const BankXRun r = run();
    // bankXSettings is called anew to pick up the two preferences just set; the local s still has
    // the old values. Subtype 43 ends up as COR1 and OOFF in the file.
    EXPECT_EQ(handOverBankX(docs(), {i}, bankXSettings(), day(2024, 4, 2), r), 1);
    const SepaRead read = readSepa(r.debitFile);
    EXPECT_TRUE(read.errors.isEmpty()) << read.errors.join("; ").toStdString();
    ASSERT_EQ(read.count, 1);
    const QJsonObject m = read.payments[0].toObject();
    // The script turns EUR 1.234,56 back into a plain decimal: the point for thousands goes and
    // the comma becomes a point.
    EXPECT_EQ(m.value("amount").toString(), "1234.56");
    EXPECT_EQ(m.value("name").toString(), "Inhaber mit Umbruch");
    EXPECT_EQ(m.value("instrument").toString(), "COR1");
    EXPECT_EQ(m.value("seq").toString(), "OOFF");
    EXPECT_EQ(m.value("mandate").toString(), "M-9");
    EXPECT_EQ(m.value("id").toString(), "5007/2024");
}

// checkBankXDocuments returns false only if the user cancels. Skipping calls the callback with the
// index, and it is up to the caller to take the document out.
TEST_F(BankHandover, TheChecksAskOncePerDocumentAndSkippingUnmarksIt)
{
    const Dict good = payer("Gut Zahler", "DE02120300000000202051", "M-1");
    const Dict shortIban = payer("Kurz", "DE0212030000000020205");  // 21 characters
    const Dict iban19 = payer("Sehr Kurz", "NO93860111179470");
    const int noCustomer = addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2024, 3, 1)}}, 11);
    const int noDate = documentOf(good, FaktKind::rechnung, {}, 12);
    const int ok = billed(good, FaktKind::rechnung, 13, 100);
    // Twenty characters pass without a question, whereas the account of Sehr Kurz with 16 is
    // called too short.
    const int twenty = billed(payer("Zwanzig", "LU280019400644750000"), FaktKind::rechnung, 14, 100);
    const int tooShort = billed(iban19, FaktKind::rechnung, 15, 100);
    const int again = billed(good, FaktKind::rechnung, 16, 100);
    rec(again).set(FaktBit::bankx, true);
    (void)shortIban;
    // A document without customer and date asks only about its customer.
    rec(noCustomer).dateOld[FaktKind::rechnung] = 0;

    std::vector<int> unmarked;
    // Four answers for six documents, since ok and twenty raise no question. They are used up in
    // the order of the list.
    for (const char* answer : {"Überspringen", "Überspringen", "Überspringen", "Überspringen"}) prompts.answer(answer);
    EXPECT_TRUE(checkBankXDocuments(docs(), {noCustomer, noDate, ok, twenty, tooShort, again},
                                    [&](int i) { unmarked.push_back(i); }));
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(prompts.shown.size(), 4u);
    EXPECT_TRUE(prompts.shown[0].text.contains("Kunde zu Faktur Nr. 11 fehlt"));
    EXPECT_TRUE(prompts.shown[1].text.contains("hat noch kein Datum"));
    EXPECT_TRUE(prompts.shown[2].text.contains("IBAN ist zu kurz bei"));
    EXPECT_TRUE(prompts.shown[2].text.contains("Sehr Kurz"));
    EXPECT_TRUE(prompts.shown[3].text.contains("Datensatz Nr. 16"));
    QStringList buttons = prompts.shown[3].buttons;
    // Sorted, because the order of the buttons does not matter here.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Abbrechen", "Nochmal", "Überspringen"}));
    for (const auto& shown : prompts.shown) EXPECT_EQ(shown.defaultButton(), "Abbrechen");
    EXPECT_EQ(unmarked, std::vector<int>({noCustomer, noDate, tooShort, again}));

    unmarked.clear();
    // Nochmal keeps a document that was already handed over in the run, so the callback is not
    // called.
    prompts.answer("Nochmal");
    EXPECT_TRUE(checkBankXDocuments(docs(), {ok, again}, [&](int i) { unmarked.push_back(i); }));
    EXPECT_TRUE(unmarked.empty());
    // Cancelling ends the check and unmarks nothing, not even the document that was asked about.
    prompts.answer("Abbrechen");
    EXPECT_FALSE(checkBankXDocuments(docs(), {noDate, ok}, [&](int i) { unmarked.push_back(i); }));
    EXPECT_TRUE(unmarked.empty());

    const BankXCount n = countBankX(docs(), {ok, billed(good, FaktKind::gutschrift, 17, 1), billed(good, FaktKind::bestellung, 18, 1)});
    EXPECT_EQ(n.debits, 1);
    // The credit note and the purchase order; only the invoice counts as a debit.
    EXPECT_EQ(n.transfers, 2);
}

TEST_F(BankHandover, DifferentDueDaysHaveNoCommonDay)
{
    const Dict c = payer("Gut Zahler", "DE02120300000000202051", "M-1");
    const int a = billed(c, FaktKind::rechnung, 1, 100);
    const int b = billed(c, FaktKind::rechnung, 2, 100);
    // Both documents have the same date and customer, so their due days agree.
    EXPECT_EQ(commonBankXDueDay(docs(), {a, b}), bankXDueDay(docs(), a));
    Dict d = docs().dict(b);
    // An explicit ValutaDate overrides the computed due day. Writing to d reaches the stored
    // document, as the next line shows.
    dicSetDate(d, KEY("ValutaDate"), *dayNumberToDate(day(2024, 5, 1)));
    EXPECT_EQ(bankXDueDay(docs(), b), day(2024, 5, 1));
    // 0 stands for no common day, and handOverBankX takes the same 0 to mean that each document
    // keeps its own.
    EXPECT_EQ(commonBankXDueDay(docs(), {a, b}), 0);
}

// Calls the handler without any documents, so arguments can be wrong in ways the program itself
// would not produce.
TEST_F(BankHandover, TheScriptRefusesWhatItCannotReadAndAFileOfAnotherKind)
{
    QProcessEnvironment env;
    const QString path = dataFolder() + "fremd.xml";
    // The target file and the firm's name reach the handler through the environment, not as
    // arguments.
    env.insert("TAVOLIN2_SEPA_FILE", path);
    env.insert("TAVOLIN2_SEPA_NAME", "Firma");
    // Fifteen elements in the order bankXElements gives them: index 4 is the kind of payment, 10
    // the amount in cents, 11 the creditor id and 14 the date. The cases below each replace one of
    // them by its index.
    const QStringList good = {"Name", "DE89370400440532013000", "DE02120300000000202051", "", "sepatransfer", "Zweck", "",
                              "Tavolin2", "CORE", "no", "100", "", "", "", "20.03.2024"};
    const struct {
        QStringList arguments;
        const char* why;
    } cases[] = {
        {{"bankx"}, "unvollständig"},
        {QStringList{"other"} + good, "Unbekannter Auftrag"},
        {QStringList{"bankx"} + good.mid(0, 10) + QStringList{"1,00"} + good.mid(11), "Betrag"},
        {QStringList{"bankx"} + good.mid(0, 14) + QStringList{"32.13.2024"}, "Ausführungsdatum"},
        {QStringList{"bankx"} + good.mid(0, 4) + QStringList{"sepadebit"} + good.mid(5), "Gläubiger-ID"},
        {{"macgiro", "SEPA-Lastschrift\tHBCI"}, "unvollständig"},
    };
    for (const auto& c : cases) {
        const SepaHandlerAnswer a = runSepaHandler(c.arguments, env);
        EXPECT_EQ(a.exitCode, 1) << c.why;
        EXPECT_TRUE(a.error.contains(c.why)) << a.error.toStdString();
    }
    // The arguments are checked before anything is written, so refused calls leave no file behind.
    EXPECT_FALSE(QFileInfo::exists(path));

    writeBytes(path, "<Document xmlns=\"urn:other\"/>");
    SepaHandlerAnswer a = runSepaHandler(QStringList{"bankx"} + good, env);
    EXPECT_EQ(a.exitCode, 1);
    // A file with a foreign root element is refused and not overwritten.
    EXPECT_EQ(bytesOf(path), "<Document xmlns=\"urn:other\"/>");
    QFile::remove(path);
    // The same arguments succeed once the foreign file is gone, so that file was the reason for
    // the refusal. This call also creates the transfer file needed next.
    EXPECT_EQ(runSepaHandler(QStringList{"bankx"} + good, env).exitCode, 0);
    QStringList debit = good;
    // The debit gets its creditor id, mandate and signature date, so the only thing left to refuse
    // is the transfer file it would be added to.
    debit[4] = "sepadebit";
    debit[11] = "DE98ZZZ09999999999";
    debit[12] = "M-1";
    debit[13] = "01.02.2023";
    a = runSepaHandler(QStringList{"bankx"} + debit, env);
    EXPECT_EQ(a.exitCode, 1);
    EXPECT_TRUE(a.error.contains("andere Zahlungsart"));
    // Still the single transfer from before; the refused debit left no trace.
    EXPECT_EQ(readSepa(path).count, 1);
}
