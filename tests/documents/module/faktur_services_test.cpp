/*
 * Checks the adapters through which the core and the form printing reach the document store. The
 * fixture registers a FakturServices and a FakturFormSource as the global access points, and the
 * test goes through documentServices() and formDocumentSource() while comparing their answers with
 * docs() directly.
 */
#include "documents/DocumentsFixture.h"

#include "core/company/RecurringInvoices.h"
#include "documents/module/FakturServices.h"

#include <gtest/gtest.h>

namespace {
class FakturServicesTest : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setDocumentServices(&services);
        setFormDocumentSource(&formSource);
    }
    void TearDown() override
    {
        // Both globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        setDocumentServices(nullptr);
        setFormDocumentSource(nullptr);
        DocumentsFixture::TearDown();
    }
    FakturServices services;
    FakturFormSource formSource;
};
} // namespace

TEST_F(FakturServicesTest, TheCoreOffersDueRecurringInvoicesThroughTheStore)
{
    // The date lies 40 days back, so with an interval of 1 in unit 2 a repeat is due; the second
    // invoice has no interval and adds no offer.
    const int monthly = addDoc(FaktKind::rechnung, {{4, uint16_t(todayDayNumber() - 40)}}, 5, 5);
    Dict d = docs().dict(monthly);
    dicSetLong(d, KEY("FaktInterval"), 1);
    dicSetLong(d, KEY("FaktIntervalUnit"), 2);
    dicSetString(d, KEY("Name"), "Abo GmbH");
    addDoc(FaktKind::rechnung, {{4, todayDayNumber()}}, 6, 6);

    EXPECT_EQ(documentServices().documentCount(), 2);
    EXPECT_EQ(documentServices().invoiceDate(1), todayDayNumber());
    EXPECT_EQ(documentServices().invoiceDate(7), 0);
    EXPECT_TRUE(documentServices().documentDictionary(-1).isEmpty());
    // The link still identifies the source after the copy is added, when its index may have
    // changed.
    const Link source = docs().store().linkAt(monthly);
    prompts.answer("Erstellen");
    EXPECT_EQ(offerRecurringInvoices(documentServices()), 1);
    ASSERT_EQ(docs().count(), 3);
    EXPECT_EQ(dicLong(docs().dict(docs().store().indexOfLink(source)), KEY("FaktInterval")), 0) << "offered once";
    bool copied = false;
    for (int i = 0; i < 3; ++i)
        if (dicLong(docs().dict(i), KEY("SourceLink")) == source) {
            copied = true;
            EXPECT_EQ(docs().record(i)->fFakt_nr, 0);
        }
    EXPECT_TRUE(copied);

    EXPECT_EQ(formDocumentSource().documentKind(0), docs().record(0)->fStatus);
    // With three documents, index 3 is the first one past the end.
    EXPECT_EQ(formDocumentSource().documentKind(3), -1);
    EXPECT_FALSE(formDocumentSource().documentDictionary(3).has_value());
    EXPECT_TRUE(formDocumentSource().formularFormatArray().sameAs(docs().formularFormatArray()));
}
