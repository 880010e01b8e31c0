/*
 * Runs storeArticle against a small article list and checks what reaches the stored record. A test
 * opens a RecordEdit on an article, changes its working copy, stores it and then reads the article
 * itself, which shares its contents with the record in the store. Answers and expected messages
 * are queued in prompts before the call that shows them, and a fake calendar records its calls.
 * Together the tests hold that a refused or discarded store leaves the article, the calendar and
 * the picture file untouched.
 */
#include "articles/ArticlesFixture.h"
#include "articles/edit/ArticleStoreStep.h"
#include "articles/functions/PriceRows.h"
#include "contacts/PersonEditFakes.h"
#include "contacts/edit/RecordSendSize.h"
#include "core/settings/RecordImages.h"
#include "core/units/DayNumbers.h"
#include "framework/dialog/RecordEdit.h"

#include <gtest/gtest.h>

namespace {
class ArticleStoreStepTest : public ArticlesFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because article() needs the list it creates.
        ArticlesFixture::SetUp();
        setCalendarBridge(&calendar);
        useDataFolder(dataFolder());
        schraube = article(QStringLiteral("Schraube"), QStringLiteral("A1"));
        mutter = article(QStringLiteral("Mutter"), QStringLiteral("B2"));
        // Creating the articles marks them as changed. The marks are cleared here so that a later
        // Changed flag can only come from the store under test.
        for (Dict* a : {&schraube, &mutter}) a->remove(KEY("Changed"));
        arts->store().setListChanged(false);
        changeFlags().clearAll();
    }
    void TearDown() override
    {
        // The bridge points to a member of this fixture, so it is detached before that member is
        // destroyed.
        setCalendarBridge(nullptr);
        ArticlesFixture::TearDown();
    }
    // Finds the record by its link. Edits go to e.working() and reach the article only through
    // store(), which is why the tests can compare both sides.
    RecordEdit open(const Dict& a)
    {
        RecordEdit e;
        EXPECT_TRUE(e.begin(arts->store(), linkOf(a)));
        return e;
    }
    ArticleStoreResult store(RecordEdit& e, ArticleStoreRequest r = {}) { return storeArticle(*arts, e, r); }

    FakeCalendar calendar;
    Dict schraube, mutter;
};
} // namespace

TEST_F(ArticleStoreStepTest, TheChecksKeepTheDialogOpenAndWriteNothing)
{
    const struct {
        const char* nr;
        int64_t type, vk1, ek0;
        const char* message;
    } refused[] = {
        {"", 0, 0, 0, "Artikelnummer fehlt"},
        {"B2", 0, 0, 0, "Artikelnummer existiert schon"},
        {"A1", 1, 0, 250, "Ein Trennfeld darf nichts kosten"},  // a purchase price alone is a price too
        {"A1", 1, 100, 0, "Ein Trennfeld darf nichts kosten"},
        {"A1", 8, 100, 0, "Eine Teilsumme darf nichts kosten"},
    };
    // Each case opens a new edit, so values from a refused case don't leak into the next. B2 is
    // refused because mutter already has it, while A1 is the article's own number and gets past
    // that check to the price rule.
    for (const auto& c : refused) {
        RecordEdit e = open(schraube);
        dicSetString(e.working(), KEY("ArtklNr"), QString::fromUtf8(c.nr));
        dicSetLong(e.working(), KEY("FormArtklType"), c.type);
        setArtklVk(e.working(), 0, c.vk1);
        setArtklEk(e.working(), 0, 0, c.ek0);
        prompts.expectMessage();
        EXPECT_EQ(store(e), ArticleStoreResult::Refused) << c.message;
        EXPECT_EQ(prompts.shown.back().text, QString::fromUtf8(c.message));
        EXPECT_EQ(dicString(schraube, KEY("ArtklNr")), QStringLiteral("A1"));
        EXPECT_FALSE(dicBool(schraube, KEY("Changed")));
    }
    // Another case of letters is another number; a deleted article's number is free.
    for (const char* nr : {"b2", "C3"}) {
        // Each pass adds another deleted C3. The first pass stores b2 beside the B2 of mutter; the
        // second takes C3 although two deleted articles carry it by then.
        Dict c3 = article(QStringLiteral("Alt"), QStringLiteral("C3"));
        dicSetBool(c3, KEY("Deleted"), true);
        arts->store().setChanged(c3);
        RecordEdit e = open(schraube);
        dicSetString(e.working(), KEY("ArtklNr"), QString::fromUtf8(nr));
        EXPECT_EQ(store(e), ArticleStoreResult::Stored) << nr;
        EXPECT_EQ(dicString(schraube, KEY("ArtklNr")), QString::fromUtf8(nr));
    }
}

TEST_F(ArticleStoreStepTest, AnUnchangedArticleIsNotMarkedAndMakesNoCalendarCall)
{
    RecordEdit e = open(schraube);
    EXPECT_EQ(store(e), ArticleStoreResult::Unchanged);
    EXPECT_FALSE(dicBool(schraube, KEY("Changed")));
    EXPECT_TRUE(calendar.calls.empty());
}

TEST_F(ArticleStoreStepTest, TheQuestionDecidesAndADeletedArticleStoredIsTakenBack)
{
    // Sichern has to come last: the two answers before it must leave the remark empty, and once
    // "neu" is stored that could no longer be seen.
    for (const char* answer : {"Abbrechen", "Nicht sichern", "Sichern"}) {
        RecordEdit e = open(schraube);
        dicSetString(e.working(), KEY("Remark"), QStringLiteral("neu"));
        prompts.answer(QString::fromUtf8(answer));
        const ArticleStoreResult r = store(e, {.ask = true});
        EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Datensatz wurde geändert"));
        EXPECT_EQ(r, QByteArray(answer) == "Abbrechen" ? ArticleStoreResult::Refused
                 : QByteArray(answer) == "Sichern"     ? ArticleStoreResult::Stored
                                                        : ArticleStoreResult::Discarded);
        EXPECT_EQ(dicString(schraube, KEY("Remark")), QByteArray(answer) == "Sichern" ? QStringLiteral("neu") : QString());
    }
    // Nothing is edited in this record, yet the result is Stored and not Unchanged, because
    // storing clears the Deleted flag and that counts as a change.
    dicSetBool(mutter, KEY("Deleted"), true);
    arts->store().setChanged(mutter);
    mutter.remove(KEY("Changed"));
    RecordEdit e = open(mutter);
    EXPECT_EQ(store(e), ArticleStoreResult::Stored);
    EXPECT_FALSE(dicBool(mutter, KEY("Deleted")));
    EXPECT_TRUE(dicBool(mutter, KEY("Changed")));
}

TEST_F(ArticleStoreStepTest, StockAndSalesChangedMeanwhileAreKeptUnlessTheUserChangedThem)
{
    dicSetLong(schraube, KEY("Bestand"), 1000);
    dicSetLong(schraube, KEY("Verkauft"), 500);
    RecordEdit e = open(schraube);
    // An invoice books while the dialog is open.
    dicSetLong(schraube, KEY("Bestand"), 800);
    dicSetLong(schraube, KEY("Verkauft"), 700);
    dicSetLong(e.working(), KEY("Verkauft"), 0);  // the user clears the sales figure
    dicSetString(e.working(), KEY("Remark"), QStringLiteral("gezählt"));
    // The working copy still has the stock of 1000 it was opened with, so the 800 booked meanwhile
    // stays. The sales figure went from 500 to 0 by hand, so 0 wins over the booked 700.
    EXPECT_EQ(store(e), ArticleStoreResult::Stored);
    EXPECT_EQ(dicLong(schraube, KEY("Bestand")), 800);
    EXPECT_EQ(dicLong(schraube, KEY("Verkauft")), 0);
    EXPECT_EQ(dicString(schraube, KEY("Remark")), QStringLiteral("gezählt"));

    // Only the figures moved underneath: nothing to store, nothing asked.
    RecordEdit f = open(schraube);
    dicSetLong(schraube, KEY("Bestand"), 600);
    EXPECT_EQ(store(f, {.ask = true}), ArticleStoreResult::Unchanged);
    EXPECT_EQ(dicLong(schraube, KEY("Bestand")), 600);
}

TEST_F(ArticleStoreStepTest, TheSizeIsMeasuredAsTheSyncSendsTheRecord)
{
    RecordEdit e = open(schraube);
    // The blob alone has 2,000,000 bytes, so the other fields push the record above that size and
    // the question appears.
    e.working().set(KEY("Blob"), Value(QByteArray(2'000'000, 'x')));
    prompts.answer(QStringLiteral("Zurück"));
    EXPECT_EQ(store(e), ArticleStoreResult::Refused);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("größer als 2 MB")));
    EXPECT_FALSE(schraube.contains(KEY("Blob")));

    // The same edit is stored again: after the refusal its working copy still holds the blob, and
    // only the answer differs.
    prompts.answer(QStringLiteral("Macht nichts"));
    EXPECT_EQ(store(e), ArticleStoreResult::Stored);
    EXPECT_GT(dicLong(schraube, KEY("DataSize")), 2'000'000);

    // A small record gets its DataSize as well, without a question being asked.
    RecordEdit small = open(mutter);
    dicSetString(small.working(), KEY("Remark"), QStringLiteral("klein"));
    EXPECT_EQ(store(small), ArticleStoreResult::Stored);
    EXPECT_GT(dicLong(mutter, KEY("DataSize")), 0);
}

TEST_F(ArticleStoreStepTest, TheCalendarAndThePictureFileFollowOnlyTheWrite)
{
    prefSetBool(KEY("PicsOnDisk"), true);
    prefSetObject(KEY("IcalCalendar"), Value(QStringLiteral("Lager")));
    QImage red(16, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The path depends on the article's link and not on its number, so it can be worked out before
    // the edit and checked after both attempts.
    const QString file = picturePath(2, linkOf(schraube), 0, false, QStringLiteral("tiff"));

    RecordEdit e = open(schraube);
    // The number of mutter makes the first store fail although a date and a picture are waiting,
    // which shows that both side effects come after the checks.
    dicSetString(e.working(), KEY("ArtklNr"), QStringLiteral("B2"));
    dicSetDate(e.working(), KEY("RemindTime"), dateOfDayNumber(40000));
    prompts.expectMessage();
    EXPECT_EQ(store(e, {.picture = red}), ArticleStoreResult::Refused);
    EXPECT_TRUE(calendar.calls.empty());
    EXPECT_FALSE(QFileInfo::exists(file));

    // Restoring the own number lets the same edit through, with the reminder date set earlier
    // still in it.
    dicSetString(e.working(), KEY("ArtklNr"), QStringLiteral("A1"));
    dicSetString(e.working(), KEY("Remark"), QStringLiteral("nachbestellen"));
    EXPECT_EQ(store(e, {.picture = red}), ArticleStoreResult::Stored);
    // Exactly one call proves that the refused attempt left none behind. Its title is the
    // article's name, its calendar comes from the preference and its notes from the remark.
    ASSERT_EQ(calendar.calls.size(), 1u);
    EXPECT_EQ(calendar.calls[0].title, QStringLiteral("Schraube"));
    EXPECT_EQ(calendar.calls[0].calendar, QStringLiteral("Lager"));
    EXPECT_EQ(calendar.calls[0].notes, QStringLiteral("nachbestellen"));
    // The event's id is kept in the article along with the rest of the write.
    EXPECT_EQ(dicString(schraube, KEY("IcalId")), QStringLiteral("event-1"));
    EXPECT_TRUE(QFileInfo::exists(file));
}
