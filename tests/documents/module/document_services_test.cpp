/*
 * Tests the documents as other modules see them: through the core's document services, the source
 * for forms, and the answers given to the person and article lists. The tests fill the fixture's
 * store and then ask through these interfaces, which work on the same data. Services are
 * registered globally by address, so each registration is set back to null before its object goes.
 * Wherever a period or a confirmation is asked for, the answer has to be prepared before the call.
 */
#include "documents/DocumentsFixture.h"

#include "contacts/list/PersonActions.h"
#include "contacts/picklists/ZahlartUse.h"
#include "core/company/RecurringInvoices.h"
#include "core/units/PeriodChoice.h"
#include "documents/module/DocumentsForArticleList.h"
#include "documents/module/DocumentsForPersonList.h"
#include "documents/module/RealDocumentServices.h"

#include <gtest/gtest.h>

namespace {
class DocumentServicesTest : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setDocumentServices(&services);
        setFormDocumentSource(&formSource);
    }
    void TearDown() override
    {
        // The reverse order of SetUp(): the services are deregistered before the fixture takes
        // down the data they work on.
        setDocumentServices(nullptr);
        setFormDocumentSource(nullptr);
        DocumentsFixture::TearDown();
    }
    // Registered by address, so both have to outlive the registration; as members they last beyond
    // TearDown().
    RealDocumentServices services;
    FakturFormSource formSource;
};
} // namespace

TEST_F(DocumentServicesTest, TheCoreOffersDueRecurringInvoicesThroughTheStore)
{
    // Forty days back is longer than any month, so an invoice repeated monthly is due today. The
    // second document has no interval and is not offered.
    const int monthly = addDoc(FaktKind::rechnung, {{4, uint16_t(todayDayNumber() - 40)}}, 5, 5);
    Dict d = docs().dict(monthly);
    dicSetLong(d, KEY("FaktInterval"), 1);
    dicSetLong(d, KEY("FaktIntervalUnit"), 2);
    dicSetString(d, KEY("Name"), "Abo GmbH");
    addDoc(FaktKind::rechnung, {{4, todayDayNumber()}}, 6, 6);

    EXPECT_EQ(documentServices().documentCount(), 2);
    EXPECT_EQ(documentServices().invoiceDate(1), todayDayNumber());
    // Positions outside the list are answered, not refused: 0 as the date for 7, an empty
    // dictionary for -1.
    EXPECT_EQ(documentServices().invoiceDate(7), 0);
    EXPECT_TRUE(documentServices().documentDictionary(-1).isEmpty());
    // The Link finds the source again after the copy has been added, whatever its position is
    // then.
    const Link source = docs().store().linkAt(monthly);
    prompts.answer("Erstellen");
    EXPECT_EQ(offerRecurringInvoices(documentServices()), 1);
    ASSERT_EQ(docs().count(), 3);
    EXPECT_EQ(dicLong(docs().dict(docs().store().indexOfLink(source)), KEY("FaktInterval")), 0) << "offered once";
    bool copied = false;
    // The copy is recognised by the SourceLink that names its origin. Its number is 0, so creating
    // it has not used up a document number.
    for (int i = 0; i < 3; ++i)
        if (dicLong(docs().dict(i), KEY("SourceLink")) == source) {
            copied = true;
            EXPECT_EQ(docs().record(i)->fFakt_nr, 0);
        }
    EXPECT_TRUE(copied);

    EXPECT_EQ(formDocumentSource().documentKind(0), docs().record(0)->fStatus);
    // Three is one past the last position. The form source answers -1 and no dictionary at all,
    // where the core's services give an empty one.
    EXPECT_EQ(formDocumentSource().documentKind(3), -1);
    EXPECT_FALSE(formDocumentSource().documentDictionary(3).has_value());
    EXPECT_TRUE(formDocumentSource().formularFormatArray().sameAs(docs().formularFormatArray()));
}

namespace {
// A period dialog that confirms the period it was given, or cancels.
class ScriptedPeriod : public PeriodServices {
public:
    // Returns 0 for confirmed and 1 for cancelled. The values stay as they came in, so a confirmed
    // run computes for the period the caller proposed, and shown keeps that period for the test.
    int openPeriodDialog(PeriodValues& values, bool, bool) override
    {
        shown = values;
        ++opened;
        return confirm ? 0 : 1;
    }
    void periodChanged() override {}
    PeriodValues shown;
    int opened = 0;
    bool confirm = true;
};
} // namespace

TEST_F(DocumentServicesTest, ThePersonListAsksWhetherPersonsAndPaymentMethodsAreStillUsed)
{
    DocumentsForPersonList answers;
    setPersonListServices(&answers);
    const Dict used = addPerson("Kunde AG"), deleted = addPerson("Alt GmbH"), unused = addPerson("Frei KG");
    const Array methods = pers->zahlartArray();
    ASSERT_GE(methods.size(), 2);
    // The persons take the first method; the documents name others.
    const Dict method = methods.at(1).toDict(), other = methods.at(0).toDict();

    // The message joins the document number with the year of the date: 17 and 2024 give "17/2024".
    // The invoice number 9 plays no part.
    const int a = addDoc(FaktKind::rechnung, {{4, day(2024, 3, 1)}}, 17, 9);
    docs().record(a)->fPersLink = int32_t(linkOf(used));
    docs().record(a)->fZahlartLink = int32_t(linkOf(method));
    const int b = addDoc(FaktKind::angebot, {{0, day(2025, 1, 2)}}, 18);
    docs().record(b)->fPersLink = int32_t(linkOf(deleted));
    docs().record(b)->fZahlartLink = int32_t(linkOf(other));
    // With this bit the quote no longer holds its person or its payment method, so both count as
    // unused below.
    docs().record(b)->bit |= recordDeleted;
    markFakturChanged(docs(), b);

    const QString name = QStringLiteral("\"") + persAdrName1Disp(used, 0) + QStringLiteral("\"");
    EXPECT_EQ(personInUseMessage({used}),
              QString("Person|%1|kann nicht gelöscht werden, weil sie noch im Fakur-Datensatz Nr. 17/2024 enthalten ist.")
                  .arg(name));
    EXPECT_FALSE(personInUseMessage({deleted, unused}).has_value()) << "a deleted document holds no one";
    const std::optional<QString> inUse = zahlartInUse(*pers, method);
    ASSERT_TRUE(inUse.has_value());
    EXPECT_TRUE(inUse->contains("Fakturierung 17/2024")) << qPrintable(*inUse);
    EXPECT_FALSE(answers.documentWithZahlart(linkOf(other)).has_value());

    docs().store().setMarked(a, true);
    docs().store().setMarked(b, true);
    // Both documents are marked, but only the person of the one that is not deleted comes back.
    EXPECT_EQ(answers.personsOfMarkedDocuments(), QSet<int64_t>{linkOf(used)});

    // The array is shared with the root, so the appended text is seen by the service at once.
    Array texts = dicArray(docs().root(), KEY("ZusatztextArray"));
    texts.append(Value(Dict{{KEY("Name"), Value("Hinweis")}, {KEY("Link"), Value(3)}}));
    EXPECT_EQ(answers.additionalTexts().size(), 1);
    setPersonListServices(nullptr);
}

TEST_F(DocumentServicesTest, TheTurnoverOfThePersonsIsComputedForThePeriodChosen)
{
    DocumentsForPersonList answers;
    ScriptedPeriod period;
    setPeriodServices(&period);
    Dict customer = addPerson("Kunde AG");
    const Dict item = article("Schraube", 11900);
    const int inside = addDoc(FaktKind::rechnung, {{4, todayDayNumber()}}, 1, 1);
    // 400 days is more than a year, so on whatever day the test runs this invoice falls outside
    // the current year that the dialog proposes.
    const int outside = addDoc(FaktKind::rechnung, {{4, uint16_t(todayDayNumber() - 400)}}, 2, 2);
    for (int i : {inside, outside}) {
        docs().record(i)->fPersLink = int32_t(linkOf(customer));
        Dict d = docs().dict(i);
        // Quantities are in hundredths and prices in cents: 200 means two pieces, and 2 x 119.00
        // gives the 23800 expected below.
        dicArray(d, KEY("FormArtklArray")).append(Value(line(item, 200, 11900)));
    }

    period.confirm = false;
    // A value the computation would not produce: it has to survive the cancelled dialog and be
    // replaced, not added to, by the confirmed one.
    dicSetLong(customer, KEY("Käufe"), 7);
    answers.calcGewinn(false);
    EXPECT_EQ(period.shown.year, QDate::currentDate().year()) << "this year at first";
    EXPECT_EQ(dicLong(customer, KEY("Käufe")), 7) << "cancelled: nothing recomputed";

    period.confirm = true;
    answers.calcGewinn(false);
    EXPECT_EQ(dicLong(customer, KEY("Käufe")), 1);
    EXPECT_EQ(dicMoney(customer, KEY("Umsatz")), 23800) << "two at 119.00, gross";
    setPeriodServices(nullptr);
}

TEST_F(DocumentServicesTest, TheArticlesSalesFiguresAreComputedForThePeriodChosen)
{
    // A fixed day is needed because calendar years are asked for below: 400 days before 20 May
    // 2026 is 15 April 2025.
    setToday(QDate(2026, 5, 20));  // 400 days before is in 2025
    DocumentsForArticleList answers;
    EXPECT_TRUE(answers.available());
    ScriptedPeriod period;
    setPeriodServices(&period);
    Dict customer = addPerson("Kunde AG");
    Dict item = article("Schraube", 11900);
    const int inside = addDoc(FaktKind::rechnung, {{4, todayDayNumber()}}, 1, 1);
    const int outside = addDoc(FaktKind::rechnung, {{4, uint16_t(todayDayNumber() - 400)}}, 2, 2);
    for (int i : {inside, outside}) {
        docs().record(i)->fPersLink = int32_t(linkOf(customer));
        Dict d = docs().dict(i);
        dicArray(d, KEY("FormArtklArray")).append(Value(line(item, 200, 11900)));
    }
    dicSetLong(customer, KEY("Käufe"), 7);

    period.confirm = false;
    EXPECT_FALSE(answers.calcGewinn(false));
    EXPECT_EQ(dicLong(item, KEY("Verkauft")), 0) << "cancelled: nothing recomputed";
    period.confirm = true;
    EXPECT_TRUE(answers.calcGewinn(false));
    // In hundredths again, so two pieces: only the invoice of 2026 counts, both together would
    // give 400.
    EXPECT_EQ(dicLong(item, KEY("Verkauft")), 200);
    EXPECT_EQ(dicMoney(item, KEY("Umsatz")), 23800);
    EXPECT_EQ(dicLong(customer, KEY("Käufe")), 7) << "the persons' figures are the person list's";

    // A whole calendar year, as the profit table asks for it.
    answers.sumUmsatzZeitraum(uint16_t(dayNumberOfQDate(QDate(2025, 1, 1))), uint16_t(dayNumberOfQDate(QDate(2025, 12, 31))));
    // The same 200 as before, but now from the other invoice, the one of April 2025.
    EXPECT_EQ(dicLong(item, KEY("Verkauft")), 200);
    answers.sumUmsatzZeitraum(uint16_t(dayNumberOfQDate(QDate(2024, 1, 1))), uint16_t(dayNumberOfQDate(QDate(2024, 12, 31))));
    // The figure is computed afresh on each call: nothing was sold in 2024, so the 200 of the year
    // before does not remain.
    EXPECT_EQ(dicLong(item, KEY("Verkauft")), 0);
    setPeriodServices(nullptr);
}
