/*
 * Checks when the stock and completion commands also book a document, as steered by the setting
 * SofortBuchen: with 1 a purchase order is booked when its goods come in, with 0 it isn't, and
 * with 2 completion books nothing. A booking shows in the document's gebucht flag and in the
 * journal, so the tests look at both.
 */
#include "documents/booking/BookingFixture.h"

#include "documents/window/DocumentCommands.h"

#include <gtest/gtest.h>

namespace {
class DocumentCommandsBooking : public BookingFixture {};
} // namespace

TEST_F(DocumentCommandsBooking, GoodsInBookAPurchaseOrderOnceThenCorrectIt)
{
    prefSetLong(KEY("SofortBuchen"), 1);
    const int order = addBookable(FaktKind::bestellung, {{2, 11900}}, 5, 40, day(2025, 5, 5), "Lieferant Holz");
    EXPECT_TRUE(putIntoStock(docs(), order));
    EXPECT_TRUE(docs().record(order)->has(FaktBit::gebucht));
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal().back().cents, 11900);

    // The goods are in stock already, so the second call asks first. This answer adds them again.
    prompts.answer(QStringLiteral("Hinzufügen"));
    EXPECT_TRUE(putIntoStock(docs(), order));
    EXPECT_EQ(journal().size(), 1u) << "booked already: corrected, not booked twice";

    // Without immediate booking the goods come in unbooked.
    prefSetLong(KEY("SofortBuchen"), 0);
    const int other = addBookable(FaktKind::bestellung, {{2, 100}}, 6, 41, day(2025, 5, 6), "Lieferant Stein");
    EXPECT_TRUE(putIntoStock(docs(), other));
    EXPECT_FALSE(docs().record(other)->has(FaktBit::gebucht));
    EXPECT_EQ(journal().size(), 1u);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentCommandsBooking, CompletionBooksFirstAndStaysOpenWhenTheBookingIsCancelled)
{
    const int invoice = addBookable(FaktKind::rechnung, {{2, 11900}}, 7, 17, day(2025, 5, 5), "Müller GmbH");
    // 1 makes the first booking end as cancelled, 0 further down lets it through. Booking comes
    // before the erledigt flag, so after a cancelled one the document is still open and the same
    // call can be repeated.
    services->cancelAt = 1;
    EXPECT_FALSE(erledigeFaktur(docs(), invoice));
    EXPECT_FALSE(docs().record(invoice)->has(FaktBit::erledigt));
    EXPECT_TRUE(journal().empty());

    services->cancelAt = 0;
    EXPECT_TRUE(erledigeFaktur(docs(), invoice));
    EXPECT_TRUE(docs().record(invoice)->has(FaktBit::erledigt));
    EXPECT_TRUE(docs().record(invoice)->has(FaktBit::gebucht));
    EXPECT_EQ(journal().size(), 1u);
    EXPECT_TRUE(changed(invoice));

    // "SofortBuchen" 2: completion books nothing.
    prefSetLong(KEY("SofortBuchen"), 2);
    const int second = addBookable(FaktKind::rechnung, {{2, 500}}, 8, 18, day(2025, 5, 6), "Müller GmbH");
    EXPECT_TRUE(erledigeFaktur(docs(), second));
    EXPECT_TRUE(docs().record(second)->has(FaktBit::erledigt));
    EXPECT_FALSE(docs().record(second)->has(FaktBit::gebucht));
    EXPECT_EQ(journal().size(), 1u);
}
