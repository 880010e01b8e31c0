/*
 * Checks the functions that work on a single document: its year, its due date, down payments and
 * VAT slots, the reminder's calendar event, and whether it is visible or overdue. Dates are day
 * numbers, so a period is simply added to them, and the array dateOld holds one per slot. Payment
 * terms don't stand in the document but in a payment method it links to, which terms() creates.
 * The calendar bridge and the clock are global and point at objects local to a test, so each test
 * that sets one must put it back to null before it ends.
 */
#include "documents/DocumentsFixture.h"

#include "contacts/neighbours/CalendarBridge.h"
#include "core/units/Clock.h"

#include <gtest/gtest.h>

namespace {
class FaktFunctionsTest : public DocumentsFixture {
protected:
    // A payment method with the terms, as the document's.
    void terms(int index, int64_t zahlfrist, int64_t skontofrist, int64_t mahnfrist = 0)
    {
        Array z = pers->zahlarten().data();
        z.append(Value(Dict{{KEY("Link"), Value(700 + z.size())},
                            {KEY("Zahlfrist"), Value(int(zahlfrist))},
                            {KEY("Skontofrist"), Value(int(skontofrist))},
                            {KEY("Mahnfrist"), Value(int(mahnfrist))}}));
        pers->zahlarten().reset();
        docs().record(index)->fZahlartLink = 700 + z.size() - 1;
    }
};

// Events kept by record: a start makes or moves one, none removes it.
class FakeCalendar : public CalendarBridge {
public:
    // The result says whether the record was changed. A new id is a change and a known id is not;
    // without a start the id is removed and the result is that of the removal. faktAppointment's
    // change flag can thus be tested without a real calendar.
    bool saveAppointment(Dict& record, const Appointment& a) override
    {
        last = a;
        ++calls;
        if (!a.start) return record.remove(a.idKey);
        if (record.contains(a.idKey)) return false;
        record.set(a.idKey, Value("ev-1"));
        return true;
    }
    Appointment last;
    int calls = 0;
};
} // namespace

TEST_F(FaktFunctionsTest, TheYearOfADocumentIsThatOfItsEarliestKindDate)
{
    const int i = addDoc(FaktKind::rechnung);
    EXPECT_EQ(earliestFaktDate(*docs().record(i)), noFaktDate);
    // A document without a date counts as one of the current year.
    EXPECT_EQ(faktYear(*docs().record(i)), yearOfDayNumber(todayDayNumber()));
    docs().record(i)->dateOld[13] = day(2001, 1, 1);  // kind 14 has no date of its own
    EXPECT_EQ(earliestFaktDate(*docs().record(i)), noFaktDate);
    docs().record(i)->dateOld[4] = day(2025, 2, 1);
    // The smallest date wins, not the lowest slot and not that of the document's own kind: slot 4,
    // the invoice's, says 2025, slot 1 says 30 December 2024, so the year is 2024.
    docs().record(i)->dateOld[1] = day(2024, 12, 30);
    EXPECT_EQ(earliestFaktDate(*docs().record(i)), day(2024, 12, 30));
    EXPECT_EQ(faktYear(*docs().record(i)), 2024);
}

TEST_F(FaktFunctionsTest, DueDates)
{
    const uint16_t d = day(2025, 3, 1);
    struct Case {
        int kind;
        // The slot is given apart from the kind because a reminder's due date still counts from
        // the invoice date in slot 4.
        int slot;
        bool withSkonto;
        std::optional<int64_t> due;
    };
    // With terms of 14 days to pay and 7 days for cash discount, an invoice of day d is due on d +
    // 14, or d + 7 when the discount period is asked for. Kinds that demand no payment have no due
    // date at all.
    const Case cases[] = {
        {FaktKind::rechnung, 4, false, d + 14},   {FaktKind::rechnung, 4, true, d + 7},
        {FaktKind::mahnung, 4, false, d + 14},    {FaktKind::bestellung, 8, false, d + 14},
        {FaktKind::gutschrift, 9, false, d + 14}, {FaktKind::angebot, 0, false, std::nullopt},
        {FaktKind::brief, 10, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const int i = addDoc(c.kind, {{c.slot, d}});
        terms(i, 14, 7);
        EXPECT_EQ(faelligDate(docs().dict(i), *docs().record(i), c.withSkonto), c.due) << c.kind;
    }
    const int undated = addDoc(FaktKind::rechnung);
    terms(undated, 10, 0);
    EXPECT_EQ(faelligDate(docs().dict(undated), *docs().record(undated), true), todayDayNumber() + 10)
        << "without cash-discount period the payment period";
    // Only an invoice's kinds count from today; a purchase order or credit note from its own (empty) date.
    for (int kind : {FaktKind::bestellung, FaktKind::gutschrift}) {
        const int i = addDoc(kind);
        terms(i, 10, 0);
        // The empty date counts as day 0, so the result is the bare payment period of 10.
        EXPECT_EQ(faelligDate(docs().dict(i), *docs().record(i), false), 10) << kind;
    }
    Dict v = docs().dict(undated);
    // A value date in the document replaces the calculation: the 10 days of the terms are not
    // added to d + 3.
    v.set(KEY("ValutaDate"), Value(*dayNumberToDate(d + 3)));
    EXPECT_EQ(faelligDate(v, *docs().record(undated), false), d + 3);
}

TEST_F(FaktFunctionsTest, DownPaymentsAndVatSlots)
{
    const int i = addDoc(FaktKind::rechnung);
    Dict d = docs().dict(i);
    EXPECT_EQ(sumAnzahlungen(d), 0);
    // The third entry is no dictionary and is passed over; 5000 + 1234 gives 6234.
    d.set(KEY("AnzahlungArray"), Value(Array{Value(Dict{{KEY("Betrag"), Value::int64(5000)}}),
                                             Value(Dict{{KEY("Betrag"), Value::int64(1234)}}), Value("kaputt")}));
    EXPECT_EQ(sumAnzahlungen(d), 6234);
    setMwstBrutto(d, 2, 11900);
    // Writing to a slot that doesn't exist does nothing and reading it gives 0, so a wrong slot
    // can't disturb the others.
    setMwstBrutto(d, 9, 1);  // no slot 9
    EXPECT_EQ(mwstBrutto(d, 2), 11900);
    EXPECT_EQ(mwstBrutto(d, 1), 0);
    EXPECT_EQ(mwstBrutto(d, 9), 0);
}

TEST_F(FaktFunctionsTest, TheReminderBecomesACalendarEvent)
{
    FakeCalendar calendar;
    setCalendarBridge(&calendar);
    prefSetObject(KEY("IcalCalendar"), Value("Büro"));
    const int i = addDoc(FaktKind::rechnung, {}, 17);
    Dict d = docs().dict(i);
    dicSetString(d, KEY("Name"), "Anna Muster");
    dicSetString(d, KEY("Remark"), "anrufen");
    d.set(KEY("RemindTime"), Value(*dayNumberToDate(day(2026, 1, 5))));
    // Setting up the document may already have set flags; they are cleared so that the check below
    // sees just what faktAppointment does.
    changeFlags().clearAll();
    faktAppointment(docs(), d, i);
    EXPECT_EQ(calendar.last.title, "F-Nr.17 Anna Muster");
    EXPECT_EQ(calendar.last.calendar, "Büro");
    EXPECT_EQ(calendar.last.notes, "anrufen");
    EXPECT_EQ(dicString(d, KEY("IcalId")), "ev-1");
    EXPECT_TRUE(changeFlags().listChanged("Faktur")) << "a new event marks the document changed";

    // Without a reminder time the bridge is still called, with an empty start, and that is its
    // signal to drop the event; the id must then be gone from the document.
    d.remove(KEY("RemindTime"));
    faktAppointment(docs(), d, i);
    EXPECT_FALSE(calendar.last.start.has_value());
    EXPECT_FALSE(d.contains(KEY("IcalId")));
    setCalendarBridge(nullptr);
}

TEST_F(FaktFunctionsTest, VisibilityAndOverdueDocuments)
{
    Dict d;
    EXPECT_TRUE(isFakturVisible(d));
    dicSetLong(d, KEY("Mitarbeiter"), 5);
    prefSetBool(KEY("ShowOnlyOwnFakt"), true);
    // The Mitarbeiter of the document is compared with the link in secData: 5 against 6 hides it,
    // 5 against 5 shows it. Deleted hides it even from its owner.
    dicSetLong(secData, KEY("MitarbeiterLink"), 6);
    EXPECT_FALSE(isFakturVisible(d));
    dicSetLong(secData, KEY("MitarbeiterLink"), 5);
    EXPECT_TRUE(isFakturVisible(d));
    dicSetBool(d, KEY("Deleted"), true);
    EXPECT_FALSE(isFakturVisible(d));

    setToday(QDate(2025, 6, 30));
    prefSetLong(KEY("FristAngebot"), 30);
    struct Case {
        int kind;
        uint16_t date;
        int32_t nr;
        bool done;
        bool overdue;
    };
    // Pairs on both sides of the limit: a document is overdue from the day after its period ends.
    // An offer of 30 May plus 30 days ends on 29 June and is overdue on the 30th; one of 31 May
    // ends on the 30th itself and is not. Invoices use 14 days and reminders 10 in the same way.
    const Case cases[] = {
        {FaktKind::angebot, day(2025, 5, 30), 1, false, true},   {FaktKind::angebot, day(2025, 5, 31), 1, false, false},
        {FaktKind::rechnung, day(2025, 6, 15), 1, false, true},  {FaktKind::rechnung, day(2025, 6, 16), 1, false, false},
        {FaktKind::rechnung, day(2025, 6, 1), 0, false, false},  // a draft
        {FaktKind::rechnung, day(2025, 6, 1), 1, true, false},   // done
        {FaktKind::mahnung, day(2025, 6, 19), 1, false, true},   {FaktKind::mahnung, day(2025, 6, 20), 1, false, false},
    };
    for (const Case& c : cases) {
        // The date goes into the slot of the kind itself, so here the reminder's period runs from
        // its own date.
        const int i = addDoc(c.kind, {{c.kind, c.date}}, c.nr);
        terms(i, 14, 0, 10);
        docs().record(i)->set(FaktBit::erledigt, c.done);
        EXPECT_EQ(isFakturUeberfaellig(docs(), i), c.overdue) << c.kind << " " << c.date;
    }
    ManualClock clock(QDateTime(QDate(2025, 6, 30), QTime(12, 0)));
    setClock(&clock);
    // A reminder time makes even an order overdue, to the hour: at 12:00, 11:00 has passed and
    // 13:00 has not.
    const int reminded = addDoc(FaktKind::auftrag);
    Dict r = docs().dict(reminded);
    r.set(KEY("RemindTime"), Value(dateOfDateTime(QDateTime(QDate(2025, 6, 30), QTime(11, 0)))));
    EXPECT_TRUE(isFakturUeberfaellig(docs(), reminded));
    r.set(KEY("RemindTime"), Value(dateOfDateTime(QDateTime(QDate(2025, 6, 30), QTime(13, 0)))));
    EXPECT_FALSE(isFakturUeberfaellig(docs(), reminded));
    // The clock is a local variable; the global pointer must not outlive it.
    setClock(nullptr);
    // An index outside the table gives false.
    EXPECT_FALSE(isFakturUeberfaellig(docs(), 999));
}
