/*
 * Checks how the due day of a recurring invoice is computed and what each answer to the offer does
 * to the documents. offerRecurringInvoices reaches the vector in FakeDocuments through the service
 * interface and takes the queued answers in turn; the test then reads the changed dictionaries
 * back from the vector.
 */
#include "core/access/RecordAccess.h"
#include "core/company/RecurringInvoices.h"
#include "core/neighbours/DocumentServices.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace {
class FakeDocuments : public InertDocumentServices {
public:
    struct Doc {
        Dict dict;
        uint16_t invoiceDay;
    };
    std::vector<Doc> docs;
    int changed = 0, sorted = 0;
    int64_t documentCount() override { return int64_t(docs.size()); }
    // The Dict goes out by value but still shares its entries with the one in docs, which is how
    // the test gets to see an interval set to 0.
    Dict documentDictionary(int64_t i) override { return docs[size_t(i)].dict; }
    uint16_t invoiceDate(int64_t i) override { return docs[size_t(i)].invoiceDay; }
    int64_t duplicateFaktur(int64_t i) override
    {
        // The deep copy keeps the two intervals apart: the original ends at 0 while the copy stays
        // at 1. Day 0 stands for no invoice date, so the copy is not due itself.
        docs.push_back({docs[size_t(i)].dict.deepCopy(), 0});
        return int64_t(docs.size()) - 1;
    }
    void markFakturChanged(Dict&) override { ++changed; }
    void sortFakturList(int) override { ++sorted; }
};

Dict recurring(const char* name, int interval, int unit)
{
    Dict d;
    dicSetString(d, KEY("Name"), name);
    dicSetLong(d, KEY("FaktInterval"), interval);
    dicSetLong(d, KEY("FaktIntervalUnit"), unit);
    return d;
}
} // namespace

TEST(RecurringInvoices, DueDays)
{
    auto day = [](int y, int m, int d) { return dayNumberOfQDate(QDate(y, m, d)); };
    struct Case {
        // Units 0 to 3 count days, weeks, months and years, so 2 of unit 1 adds 14 days. Where the
        // target month lacks the day, its last day is taken: 31 January plus one month gives 28
        // February, or the 29th in 2028.
        int64_t from, interval, unit, want;
    } cases[] = {{day(2026, 1, 31), 1, 2, day(2026, 2, 28)},
                 {day(2028, 1, 31), 1, 2, day(2028, 2, 29)},
                 {day(2026, 1, 1), 10, 0, day(2026, 1, 11)},
                 {day(2026, 1, 1), 2, 1, day(2026, 1, 15)},
                 {day(2024, 2, 29), 1, 3, day(2025, 2, 28)}};
    for (const Case& c : cases) EXPECT_EQ(recurringDueDay(c.from, c.interval, c.unit), c.want);
}

class RecurringOffer : public GlobalsFixture {};

TEST_F(RecurringOffer, AnswersAndTheSnapshot)
{
    // One month from 19 November is 19 December, the very day of this clock, so the due day itself
    // already counts; two months reach 19 January and are not offered.
    ManualClock clock(QDateTime(QDate(2026, 12, 19), QTime(9, 0)));
    setClock(&clock);
    FakeDocuments f;
    uint16_t nov = uint16_t(dayNumberOfQDate(QDate(2026, 11, 19)));
    f.docs.push_back({recurring("Später GmbH", 1, 2), nov});
    f.docs.push_back({recurring("Nie mehr AG", 1, 2), nov});
    f.docs.push_back({recurring("Neu KG", 1, 2), nov});
    f.docs.push_back({recurring("Noch nicht", 2, 2), nov});
    f.docs.push_back({recurring("Ohne Datum", 1, 0), 0});
    Dict deleted = recurring("Gelöscht", 1, 0);
    dicSetBool(deleted, KEY("Deleted"), true);
    f.docs.push_back({deleted, nov});

    // The answers are used up in document order, one for each due document.
    prompts.answer("Später");
    prompts.answer("Nicht mehr");
    prompts.answer("Erstellen");
    EXPECT_EQ(offerRecurringInvoices(f), 1);
    ASSERT_EQ(prompts.shown.size(), 3u) << "only the three due ones are offered, the copy is not";
    EXPECT_EQ(prompts.shown[2].text, "Neue Rechnung an Neu KG ist fällig");
    EXPECT_EQ(dicLong(f.docs[0].dict, KEY("FaktInterval")), 1) << "asked again next time";
    EXPECT_EQ(dicLong(f.docs[1].dict, KEY("FaktInterval")), 0);
    EXPECT_EQ(dicLong(f.docs[2].dict, KEY("FaktInterval")), 0);
    ASSERT_EQ(f.docs.size(), 7u);
    EXPECT_EQ(dicLong(f.docs[6].dict, KEY("FaktInterval")), 1) << "the copy carries the interval on";
    EXPECT_EQ(f.changed, 2);
    EXPECT_EQ(f.sorted, 1);
}
