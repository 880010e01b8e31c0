/*
 * Runs storePerson against an edit opened on a stored person and checks its result, the prompts it
 * raises and what reaches the record. The fixture's Dict handles share their data with the list,
 * so a test reads the stored state straight from mueller or schmidt, and a write to them stands
 * for a change made while the dialog is open. Answers have to be given to prompts before the call
 * that will ask for them. A refused edit stays usable, which is why several tests store the same
 * one again after removing the obstacle or answering differently.
 */
#include "contacts/ContactsFixture.h"
#include "contacts/PersonEditFakes.h"
#include "contacts/edit/PersonStoreStep.h"
#include "contacts/edit/RecordSendSize.h"
#include "core/archive/Archive.h"
#include "core/settings/RecordImages.h"
#include "core/units/DayNumbers.h"
#include "framework/dialog/RecordEdit.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Gives the tests two persons with known numbers, 1001 and 1002, and fakes that record what a
// store does outside the person list.
class PersonStoreStepTest : public ContactsFixture {
protected:
    // The base set-up comes first because add and pers depend on it. The change marks are cleared
    // last, since adding and filling the persons would otherwise leave marks that a test could
    // mistake for the work of a store.
    void SetUp() override
    {
        ContactsFixture::SetUp();
        setCalendarBridge(&calendar);
        setDocumentServices(&documents);
        // Off by default so that the other tests meet no question about doubles; the test of that
        // check turns it on itself.
        prefSetBool(KEY("CheckDoublette"), false);
        useDataFolder(dataFolder());
        // The part before "<" is the name that sorts first, the part after it is shown in front:
        // this person appears as "Hans Müller" in prompts, calendar and documents.
        mueller = add(QStringLiteral("Müller<Hans"), QStringLiteral("1001"));
        persAdrSetString(mueller, 0, KEY("Strasse"), QStringLiteral("Hauptstr. 1"));
        persAdrSetString(mueller, 0, KEY("E-Mail"), QStringLiteral("hans@mueller.example"));
        schmidt = add(QStringLiteral("Schmidt"), QStringLiteral("1002"));
        pers->store().setListChanged(false);
        changeFlags().clearAll();
    }
    // The bridges point at members of this fixture, so they are taken out before those members are
    // destroyed.
    void TearDown() override
    {
        setCalendarBridge(nullptr);
        setDocumentServices(nullptr);
        ContactsFixture::TearDown();
    }
    // Opens by Link, as the place of a person in the list may move. EXPECT is used because an
    // ASSERT cannot stand in a function that returns a value.
    RecordEdit open(const Dict& p)
    {
        RecordEdit e;
        EXPECT_TRUE(e.begin(pers->store(), dicLong(p, KEY("Link"))));
        return e;
    }
    // With the default request the change question is not asked; a test that wants it passes ask =
    // true.
    PersonStoreResult store(RecordEdit& e, PersonStoreRequest r = {}) { return storePerson(*pers, e, r); }
    // Returns the raw Value, so a person who has no stamp yet also compares equal before and
    // after.
    Value changeTime(const Dict& p) const { return p.value(KEY("ChangeTime")); }

    FakeCalendar calendar;
    FakeDocuments documents;
    Dict mueller, schmidt;
};

} // namespace

TEST_F(PersonStoreStepTest, ANumberIsNeededAndMayNotBeAnotherPersons)
{
    const struct {
        QString nr;
        const char* why;
    } refused[] = {{QString(), "missing"}, {QStringLiteral("1002"), "Schmidt's"}};
    for (const auto& c : refused) {
        // A new edit for each number, so that the second case does not build on the refused first
        // one.
        RecordEdit e = open(mueller);
        dicSetString(e.working(), KEY("Nr"), c.nr);
        prompts.expectMessage();
        EXPECT_EQ(store(e), PersonStoreResult::Refused) << c.why;
        EXPECT_EQ(prompts.shown.back().text, c.nr.isEmpty() ? QStringLiteral("Kundennummer fehlt")
                                                           : QStringLiteral("Kundennummer existiert schon"));
        EXPECT_EQ(dicString(mueller, KEY("Nr")), QStringLiteral("1001")) << "the record stays as it was";
    }
    // Compared without case; a deleted person's number is free again.
    dicSetString(schmidt, KEY("Nr"), QStringLiteral("K-7"));
    // The number was written directly into the record, so the store has to be told before the
    // search for doubles can be expected to know "K-7".
    pers->store().setChanged(schmidt);
    RecordEdit e = open(mueller);
    dicSetString(e.working(), KEY("Nr"), QStringLiteral("k-7"));
    prompts.expectMessage();
    EXPECT_EQ(store(e), PersonStoreResult::Refused);
    pers->store().deleteRecord(pers->store().indexOfRecord(schmidt));
    // The same edit as before, still holding "k-7": only the deletion of the other person has
    // changed, and that alone turns Refused into Stored.
    EXPECT_EQ(store(e), PersonStoreResult::Stored);
    EXPECT_EQ(dicString(mueller, KEY("Nr")), QStringLiteral("k-7"));
}

TEST_F(PersonStoreStepTest, NothingEditedWritesNothingMarksNothingAndLeavesTheCalendarAlone)
{
    const Value stamp = changeTime(mueller);
    RecordEdit e = open(mueller);
    // ask is set on purpose: the comparison must find the edit unchanged before the question could
    // come up.
    EXPECT_EQ(store(e, {.ask = true}), PersonStoreResult::Unchanged) << "no question either";
    EXPECT_EQ(changeTime(mueller), stamp);
    EXPECT_FALSE(pers->store().listChanged());
    EXPECT_TRUE(calendar.calls.empty());
    // A completed store writes DataSize, so its absence shows that the record was not even
    // measured into.
    EXPECT_FALSE(mueller.contains(KEY("DataSize")));
}

TEST_F(PersonStoreStepTest, ADeletedPersonStaysDeletedUnlessItIsEdited)
{
    pers->store().deleteRecord(pers->store().indexOfRecord(schmidt));
    // Reset after the deletion, so that a mark found below can only come from the store.
    pers->store().setListChanged(false);
    {
        RecordEdit e = open(schmidt);
        EXPECT_EQ(store(e), PersonStoreResult::Unchanged);
        EXPECT_TRUE(dicBool(schmidt, KEY("Deleted")));
        EXPECT_FALSE(pers->store().listChanged());
    }
    // Any real edit brings the person back. Both the field and the list's own view are checked, as
    // the two must agree.
    RecordEdit e = open(schmidt);
    dicSetString(e.working(), KEY("Bemerk1"), QStringLiteral("doch wieder Kunde"));
    EXPECT_EQ(store(e), PersonStoreResult::Stored);
    EXPECT_FALSE(dicBool(schmidt, KEY("Deleted")));
    EXPECT_FALSE(pers->store().isDeleted(pers->store().indexOfRecord(schmidt)));
}

TEST_F(PersonStoreStepTest, TheChangeQuestionDecidesAndOnlySaveWrites)
{
    // "Sichern" has to come last: it fills Bemerk2 and marks the list, while the two answers
    // before it are checked against an empty remark and an unmarked list.
    for (const char* answer : {"Abbrechen", "Nicht sichern", "Sichern"}) {
        RecordEdit e = open(mueller);
        // The answer doubles as the edited text, so a value found in the record tells which round
        // wrote it.
        dicSetString(e.working(), KEY("Bemerk2"), QString::fromUtf8(answer));
        prompts.answer(QString::fromUtf8(answer));
        const PersonStoreResult r = store(e, {.ask = true});
        EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Datensatz wurde geändert"));
        EXPECT_EQ(prompts.shown.back().buttons, (QStringList{"Sichern", "Abbrechen", "Nicht sichern"}));
        const QString stored = dicString(mueller, KEY("Bemerk2"));
        if (QString::fromUtf8(answer) == QLatin1String("Sichern")) {
            EXPECT_EQ(r, PersonStoreResult::Stored);
            EXPECT_EQ(stored, QStringLiteral("Sichern"));
            EXPECT_TRUE(pers->store().listChanged());
        } else {
            // The two ways of not saving are told apart for the caller: "Abbrechen" gives Refused,
            // "Nicht sichern" gives Discarded.
            EXPECT_EQ(r, QString::fromUtf8(answer) == QLatin1String("Abbrechen") ? PersonStoreResult::Refused
                                                                                  : PersonStoreResult::Discarded);
            EXPECT_TRUE(stored.isEmpty()) << answer;
            EXPECT_FALSE(pers->store().listChanged()) << answer;
        }
    }
}

TEST_F(PersonStoreStepTest, TheDoubleCheckFindsByNameStreetOrMailAndIsSkippedForABorrowedAddress)
{
    prefSetBool(KEY("CheckDoublette"), true);
    Dict neu = add(QStringLiteral("Anders"), QStringLiteral("1003"));
    RecordEdit e = open(neu);
    // The same e-mail under another name is a double too.
    persAdrSetString(e.working(), 0, KEY("E-Mail"), QStringLiteral("hans@mueller.example"));
    // "Abbruch" refuses the store; the prompt names the person already there, here number 1001,
    // and not the one being edited.
    prompts.answer(QStringLiteral("Abbruch"));
    EXPECT_EQ(store(e), PersonStoreResult::Refused);
    EXPECT_EQ(prompts.shown.back().text,
              QStringLiteral("Kunde 1001 mit gleichem Namen\n(Hans Müller) und Straße\noder gleicher E-Mail existiert schon"));
    EXPECT_TRUE(persAdrString(neu, KEY("E-Mail"), 0).isEmpty());

    // The working copy still has the same e-mail, so it is the borrowedAddress flag alone that
    // lets it through.
    EXPECT_EQ(store(e, {.borrowedAddress = true}), PersonStoreResult::Stored) << "no question asked";
    persAdrSetString(e.working(), 0, KEY("Name1"), QStringLiteral("Müller<Hans"));
    // With the e-mail emptied, only name and street can match. The stored street is "Hauptstr. 1"
    // and the edited one "Hauptstraße 1", so the comparison has to treat both spellings as equal.
    persAdrSetString(e.working(), 0, KEY("E-Mail"), QString());
    persAdrSetString(e.working(), 0, KEY("Strasse"), QStringLiteral("Hauptstraße 1"));
    prompts.answer(QStringLiteral("Macht nichts"));
    EXPECT_EQ(store(e), PersonStoreResult::Stored);
    EXPECT_EQ(persAdrName1(neu, 0), QStringLiteral("Müller<Hans"));
}

TEST_F(PersonStoreStepTest, TheSizeIsMeasuredAsTheSyncSendsTheRecord)
{
    // A block holds 32 header bytes and the archive padded to 8 bytes: 1,999,967
    // archived bytes are a block of exactly 2,000,000, which the sync sends.
    EXPECT_EQ(syncBlockBytes(1'999'967), 2'000'000);
    // Padding adds at least one byte. 1,999,968 is already a multiple of 8 and still grows to
    // 1,999,976, which with the header makes 2,000,008; in the same way an empty archive takes 8
    // bytes and gives 40.
    EXPECT_EQ(syncBlockBytes(1'999'968), 2'000'008);
    EXPECT_EQ(syncBlockBytes(0), 40);

    // The record as it would be stored, with a blob that brings it to the size wanted.
    auto measured = [this](RecordEdit& e) {
        // Measured on a deep copy, because writing the working data into mueller itself would
        // store the edit that is about to be tested.
        Dict d = mueller.deepCopy();
        RecordEdit::writeData(d, e.working());
        return recordSendSize(pers->store(), d).archived;
    };
    // Approaches the wanted size by correcting the blob by the bytes still missing. If a blob of
    // 1,000 gives an archive of 1,500, the next blob has 1,000 + 1,999,967 - 1,500 = 1,999,467
    // bytes. Further rounds allow for an archive that does not grow exactly as the blob does.
    auto padTo = [&](RecordEdit& e, int64_t wanted) {
        int size = 1000;
        // The first round runs without measuring, since the blob must be there before a difference
        // means anything.
        for (int i = 0; i < 4 && (i == 0 || measured(e) != wanted); ++i) {
            if (i > 0) size += int(wanted - measured(e));
            e.working().set(KEY("Blob"), Value(QByteArray(size, 'x')));
        }
        ASSERT_EQ(measured(e), wanted);
    };

    RecordEdit e = open(mueller);
    padTo(e, 1'999'967);
    EXPECT_EQ(store(e), PersonStoreResult::Stored) << "exactly the largest block: no question";
    // DataSize holds the archived bytes and not the block: 1,999,967, although 2,000,000 are sent.
    EXPECT_EQ(dicLong(mueller, KEY("DataSize")), 1'999'967);

    // One archived byte more crosses the limit, and the question quotes the block size of
    // 2,000,008.
    RecordEdit big = open(mueller);
    padTo(big, 1'999'968);
    prompts.answer(QStringLiteral("Zurück"));
    EXPECT_EQ(store(big), PersonStoreResult::Refused);
    EXPECT_EQ(prompts.shown.back().text,
              QStringLiteral("Achtung!\nDer Datensatz ist größer als 2 MB (2000008 Bytes). Er kann im Netzwerk nicht synchronisiert werden."));
    EXPECT_EQ(prompts.shown.back().buttons, (QStringList{"Macht nichts", "Zurück"}));
    EXPECT_EQ(dicLong(mueller, KEY("DataSize")), 1'999'967) << "nothing written";
    // The one call belongs to the first store. The size question must therefore be settled before
    // the calendar is touched.
    EXPECT_EQ(calendar.calls.size(), 1u) << "no calendar call for the store that went back";
    prompts.answer(QStringLiteral("Macht nichts"));
    EXPECT_EQ(store(big), PersonStoreResult::Stored);
    EXPECT_EQ(dicLong(mueller, KEY("DataSize")), 1'999'968);
}

TEST_F(PersonStoreStepTest, FiguresTheDocumentsChangeMeanwhileAreKeptUnlessTheUserChangedThem)
{
    // The edit is opened before the figures move, so its working copy still holds the old values
    // and would overwrite the new ones if it were written back whole.
    RecordEdit e = open(mueller);
    dicSetString(e.working(), KEY("Bemerk1"), QStringLiteral("angerufen"));
    // An invoice goes out while the dialog is open.
    dicSetLong(mueller, KEY("RechStatus"), 4);
    dicSetLong(mueller, KEY("LastBuy"), 44'000);
    dicSetMoney(mueller, KEY("Umsatz"), 119'00);
    pers->store().setChanged(mueller);
    EXPECT_EQ(store(e), PersonStoreResult::Stored) << "no question: only running figures changed underneath";
    EXPECT_EQ(dicLong(mueller, KEY("RechStatus")), 4);
    EXPECT_EQ(dicLong(mueller, KEY("LastBuy")), 44'000);
    EXPECT_EQ(dicMoney(mueller, KEY("Umsatz")), 119'00);
    EXPECT_EQ(dicString(mueller, KEY("Bemerk1")), QStringLiteral("angerufen"));

    // What the user set in the dialog wins.
    RecordEdit again = open(mueller);
    // The choice is made field by field. RechStatus was edited to 8 and beats the 5 written
    // underneath; Umsatz was not edited, so the newer 238'00 stays.
    dicSetLong(again.working(), KEY("RechStatus"), 8);
    dicSetMoney(mueller, KEY("Umsatz"), 238'00);
    dicSetLong(mueller, KEY("RechStatus"), 5);
    EXPECT_EQ(store(again), PersonStoreResult::Stored);
    EXPECT_EQ(dicLong(mueller, KEY("RechStatus")), 8);
    EXPECT_EQ(dicMoney(mueller, KEY("Umsatz")), 238'00);

    // Another change underneath still asks; "Abbrechen" keeps the newer version.
    RecordEdit third = open(mueller);
    dicSetString(third.working(), KEY("Bemerk1"), QStringLiteral("meins"));
    // Bemerk2 is no running figure, so the change conflicts even though the user edited a
    // different field, Bemerk1.
    dicSetString(mueller, KEY("Bemerk2"), QStringLiteral("vom Server"));
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(store(third), PersonStoreResult::Refused);
    EXPECT_EQ(dicString(mueller, KEY("Bemerk1")), QStringLiteral("angerufen"));
}

TEST_F(PersonStoreStepTest, WhatReachesBeyondTheRecordHappensOnlyOnceItIsStored)
{
    // With this preference the picture goes to a file, which lets the test see on disk whether the
    // store got that far.
    prefSetBool(KEY("PicsOnDisk"), true);
    const Dict document = documents.add(77);
    // A second document that the request does not name. The single entry expected in marked shows
    // that it was left alone.
    documents.add(78);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString file = picturePath(1, dicLong(mueller, KEY("Link")), 0, false, QStringLiteral("tiff"));

    RecordEdit e = open(mueller);
    dicSetDate(e.working(), KEY("RemindTime"), dateOfDayNumber(45'000));
    persAdrSetString(e.working(), 0, KEY("Name1"), QStringLiteral("Müller<Hanna"));
    persAdrSetLong(e.working(), 0, KEY("IsFirma"), 0);
    // The Dict shares its data with the working copy, so setting the image here changes the edit.
    Dict address = persAdr(e.working(), 0).value();
    address.set(KEY("Image"), Value(imageData(picture)));
    PersonStoreRequest r;
    r.faktLink = 77;
    r.pictures[0] = picture;
    // A record changed underneath, kept in its newer version: nothing else happens.
    dicSetString(mueller, KEY("Bemerk2"), QStringLiteral("neuer"));
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(store(e, r), PersonStoreResult::Refused);
    EXPECT_TRUE(calendar.calls.empty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(documents.marked.isEmpty());

    prompts.answer(QStringLiteral("Überschreiben"));
    // Same edit and same request as the refused attempt: everything expected from here on was held
    // back only by the answer.
    EXPECT_EQ(store(e, r), PersonStoreResult::Stored);
    // Has to stop the test on a wrong count, as the next line reads calls[0].
    ASSERT_EQ(calendar.calls.size(), 1u);
    EXPECT_EQ(calendar.calls[0].title, QStringLiteral("Hanna Müller"));
    // The id handed out by the calendar is kept in the record.
    EXPECT_EQ(dicString(mueller, KEY("IcalId")), QStringLiteral("event-1"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(persAdrLong(mueller, 0, KEY("PicOnDisk")));
    // The linked document takes over the new display name, "Hanna Müller", and the customer
    // number.
    EXPECT_EQ(dicString(document, KEY("Name")), QStringLiteral("Hanna Müller"));
    EXPECT_EQ(dicString(document, KEY("FaktKundenNr")), QStringLiteral("1001"));
    EXPECT_EQ(documents.marked, QStringList{QStringLiteral("Hanna Müller")});
    EXPECT_EQ(pers->store().sortTimer(), 250);
}
