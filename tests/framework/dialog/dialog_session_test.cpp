/*
 * Exercises a dialog from its opening to its exit, together with the working copy of the record it
 * edits. A modal openDialog returns when finish is called with an exit code, so what happens
 * inside the run must be queued in prompts beforehand. record().begin takes a copy of the record
 * with a given Link; finish writes it back for the exits that store, unless the record was changed
 * or deleted meanwhile. While g.noModal is set, a modal opening starts no run of its own, which
 * lets stepping through a list stay within one run.
 */
#include "framework/dialog/DialogFixture.h"
#include "framework/dialog/NoModalGuard.h"
#include "core/access/RecordAccess.h"
#include "core/modules/ChangeFlags.h"
#include "core/units/Clock.h"

#include <gtest/gtest.h>
#include <stdexcept>

using DialogSessionTest = DialogFixture;
using Target = DialogButtons::Target;

TEST(DialogButtons, ReturnFollowsTheLastExitAndFallsBackToOk)
{
    struct Case {
        uint8_t lastExit;
        bool showNext;
        int64_t dispPos;
        // In order: whether Next is shown, whether Previous is shown, and which button Return
        // presses. Previous needs a position above 0, and Return goes to Next or Previous only
        // while that button is shown.
        DialogButtons expected;
    };
    const Case cases[] = {
        {ExitOk, false, 5, {false, true, Target::Ok}},
        {ExitCancel, true, 5, {true, true, Target::Ok}},
        {ExitNext, true, 5, {true, true, Target::Next}},
        {ExitNext, false, 5, {false, true, Target::Ok}},     // Next not offered: OK takes Return
        {ExitPrevious, true, 5, {true, true, Target::Previous}},
        {ExitPrevious, true, 0, {true, false, Target::Ok}},  // back at the first row
        {ExitPrevious, false, -1, {false, false, Target::Ok}},
        {ExitOk, true, 1, {true, true, Target::Ok}},
        {ExitOldNumbers, true, 3, {true, true, Target::Ok}},
        {ExitNewNumbers, false, 0, {false, false, Target::Ok}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogButtons(c.lastExit, c.showNext, c.dispPos), c.expected)
            << int(c.lastExit) << " " << c.showNext << " " << c.dispPos;
}

TEST_F(DialogSessionTest, EveryExitEndsTheModalRunWithItsCode)
{
    for (uint8_t code : {ExitOk, ExitCancel, ExitNext, ExitPrevious, ExitOldNumbers, ExitNewNumbers}) {
        // Overwrites what the previous pass left, so the check below sees the value of this one.
        window.lastButton = 99;
        // Queued first, because openDialog does not return until the button has been pressed.
        press(code);
        EXPECT_EQ(session->openDialog(true), code);
        EXPECT_EQ(session->exitButton(), code);
        EXPECT_EQ(window.lastButton, code);
        EXPECT_FALSE(session->dialogIsOpen());
        EXPECT_FALSE(window.visible);
        EXPECT_TRUE(window.modalEnded());
    }
    EXPECT_EQ(prompts.dialogs.size(), 6u);
    // The next opening puts Return where the last exit went.
    EXPECT_EQ(window.shown.back().returnTarget, Target::Ok);
}

TEST_F(DialogSessionTest, TheModalEndCountsAsActivityForThePasswordTimeout)
{
    ManualClock clock;
    setClock(&clock);
    g.lastActivity_ms = 0;
    prompts.inDialog(QString(), [&](QObject*) {
        // The time moves inside the run. A stamp taken at the opening would be 5000 ms too old, so
        // only one taken at the end matches.
        clock.advanceMs(5000);
        session->finish(ExitOk);
    });
    session->openDialog(true);
    EXPECT_EQ(g.lastActivity_ms, clock.msClock());
    // The clock is a local object, so the pointer to it must be taken out before the test ends.
    setClock(nullptr);
}

TEST_F(DialogSessionTest, WithNoModalSetAModalOpeningAnswersAtOnceAndCloseEndsNoRun)
{
    {
        const NoModalGuard guard;
        // The answer is OK although the dialog stays open; no run was started that could wait for
        // a button.
        EXPECT_EQ(session->openDialog(true), ExitOk);
        EXPECT_TRUE(prompts.dialogs.isEmpty());
        EXPECT_TRUE(session->dialogIsOpen());
        // An outer run (the one a step spans) goes on when the dialog closes.
        window.beginModal();
        // The dialog closes, but it did not start this run and therefore must not end it.
        session->finish(ExitCancel);
        EXPECT_FALSE(window.modalEnded());
        window.endModal();
    }
    EXPECT_EQ(g.noModal, 0);
}

TEST_F(DialogSessionTest, TheNoModalGuardRestoresWhatWasThereHoweverItsScopeEnds)
{
    g.noModal = 0;
    try {
        const NoModalGuard guard;
        EXPECT_EQ(g.noModal, 1);
        // Leaving by an exception still runs the guard's destructor, which puts the old value
        // back.
        throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(g.noModal, 0);
    g.noModal = 1;  // set by an outer batch: a guard inside leaves it set
    {
        const NoModalGuard guard;
    }
    EXPECT_EQ(g.noModal, 1);
    g.noModal = 0;
}

TEST_F(DialogSessionTest, ADialogNotOpenedModallyNeverEndsAnotherRun)
{
    FakeDialogWindow otherWindow;
    DialogSession other(otherWindow);
    otherWindow.session = &other;
    // A plain opening returns OK at once as well; this is no sign that the user pressed anything.
    EXPECT_EQ(other.openDialog(false), ExitOk);  // at once
    prompts.inDialog(QString(), [&](QObject*) {
        // Two dialogs are open at this point and only the first one has a run, which has to
        // survive the closing of the other.
        other.finish(ExitOk);  // the plain window closes meanwhile
        EXPECT_FALSE(window.modalEnded());
        session->finish(ExitCancel);
    });
    EXPECT_EQ(session->openDialog(true), ExitCancel);
    EXPECT_TRUE(otherWindow.modalEnded());
}

TEST_F(DialogSessionTest, SteppingVisitsTheNeighboursInOneRunAndEndsAtTheEndOfTheList)
{
    // The dialog of record 1 in a list of three; the list's neighbour of a row is the next record.
    std::vector<Link> visited;
    int row = 0;
    // Opens the dialog on a row as a list would. Position, Next button and working copy are set
    // before openDialog, because the opening derives the buttons from them.
    const auto openOn = [&](int r) {
        row = r;
        session->disp_pos = r;
        session->showNextButton = true;
        session->record().begin(*store, store->linkAt(r));
        visited.push_back(store->linkAt(r));
        session->openDialog(true);
    };
    const auto neighbour = [&](int delta) {
        // The inner function is called after neighbour has returned, so it must hold delta by
        // value. The rest it uses belongs to the test and lives long enough to be held by
        // reference.
        return [&, delta] {
            const int to = row + delta;
            // Returning false without opening anything tells step that there is no neighbour on
            // this side.
            if (to < 0 || to >= store->count()) return false;
            openOn(to);
            return true;
        };
    };
    const auto step = [&](uint8_t code, int delta) {
        prompts.inDialog(QString(), [&, code, delta](QObject*) {
            // The step before this one must have put the flag back, or later dialogs would not
            // wait for an answer.
            EXPECT_EQ(g.noModal, 0);
            session->step(code, neighbour(delta));
        });
    };
    // The steps are queued before the first opening and run one after another: from record 1 to 2,
    // 3, back to 2, to 3, and then past the end.
    step(ExitNext, 1);
    step(ExitNext, 1);
    step(ExitPrevious, -1);
    step(ExitNext, 1);
    step(ExitNext, 1);  // past the last record
    openOn(0);
    EXPECT_EQ(visited, (std::vector<Link>{1, 2, 3, 2, 3}));
    EXPECT_EQ(prompts.dialogs.size(), 1u);  // one run spans them all
    // A step that finds no neighbour closes the dialog with OK and not with the code of the
    // button.
    EXPECT_EQ(session->exitButton(), ExitOk);
    EXPECT_EQ(window.lastButton, ExitOk);
    EXPECT_FALSE(session->dialogIsOpen());
    EXPECT_EQ(g.noModal, 0);
    // Return went the way of the last step each time, and back to OK at row 0.
    ASSERT_EQ(window.shown.size(), 5u);
    EXPECT_EQ(window.shown[1].returnTarget, Target::Next);
    EXPECT_EQ(window.shown[3].returnTarget, Target::Previous);
    EXPECT_EQ(window.shown[4].returnTarget, Target::Next);
    EXPECT_FALSE(window.shown[0].previousShown);
}

TEST_F(DialogSessionTest, SteppingBackToTheFirstRowPutsReturnOnOk)
{
    session->record().begin(*store, 2);
    session->disp_pos = 1;
    prompts.inDialog(QString(), [&](QObject*) {
        // The last exit asks for Previous, but row 0 does not offer that button, so Return falls
        // back to OK.
        session->step(ExitPrevious, [&] {
            session->record().begin(*store, 1);
            session->disp_pos = 0;
            session->openDialog(true);
            return true;
        });
    });
    // Queued after the step, so it presses OK in the same run once the first row is shown.
    press(ExitOk);
    session->openDialog(true);
    ASSERT_EQ(window.shown.size(), 2u);
    EXPECT_FALSE(window.shown[1].previousShown);
    EXPECT_EQ(window.shown[1].returnTarget, Target::Ok);
}

// ---- The working copy

TEST_F(DialogSessionTest, TheRecordIsWrittenOnlyWhenTheDialogStores)
{
    struct Case {
        uint8_t exit;
        bool written;
    };
    for (const Case c : {Case{ExitOk, true}, Case{ExitCancel, false}, Case{ExitNext, true}, Case{ExitPrevious, true}}) {
        // A case that stores marks the list; without this the check for Cancel would see the mark
        // of the OK before it.
        changeFlags().clearAll();
        ASSERT_TRUE(session->record().begin(*store, 2));
        dicSetString(session->record().working(), KEY("Name"), QStringLiteral("Neu %1").arg(c.exit));
        EXPECT_EQ(dicString(record(2), KEY("Name")), QStringLiteral("R2")) << "untouched while open";
        EXPECT_TRUE(session->finish(c.exit));
        EXPECT_EQ(dicString(record(2), KEY("Name")), c.written ? QStringLiteral("Neu %1").arg(c.exit) : QStringLiteral("R2"));
        EXPECT_EQ(dicBool(record(2), KEY("Changed")), c.written);
        EXPECT_EQ(store->listChanged(), c.written);
        // record() reaches the dictionary in the store itself, so these two lines restore it for
        // the next exit.
        record(2).set(KEY("Name"), Value(QStringLiteral("R2")));
        record(2).remove(KEY("Changed"));
    }
}

TEST_F(DialogSessionTest, OkWithoutAnEditLeavesTheRecordUnmarked)
{
    ASSERT_TRUE(session->record().begin(*store, 1));
    // OK alone is no change: a working copy equal to its record sets no mark, so nothing is saved
    // or sent needlessly.
    EXPECT_TRUE(session->finish(ExitOk));
    EXPECT_FALSE(dicBool(record(1), KEY("Changed")));
    EXPECT_FALSE(store->listChanged());
}

TEST_F(DialogSessionTest, TheRecordIsFoundByItsLinkAfterTheListWasSorted)
{
    ASSERT_TRUE(session->record().begin(*store, 1));
    store->sortByKey(KEY("Name"), false);  // R3, R2, R1
    // The record has moved from row 0 to row 2 since the copy was taken. Writing back by row would
    // put the town into R3, which the last check rules out.
    dicSetString(session->record().working(), KEY("Ort"), QStringLiteral("Kiel"));
    EXPECT_TRUE(session->finish(ExitOk));
    EXPECT_EQ(dicString(record(1), KEY("Ort")), QStringLiteral("Kiel"));
    EXPECT_EQ(dicString(store->dict(0), KEY("Ort")), QString());
}

TEST_F(DialogSessionTest, ARecordChangedUnderneathIsOverwrittenOnlyWhenTheUserSaysSo)
{
    for (const bool overwrite : {false, true}) {
        // Puts the record back as it was, since the pass before may have changed both values.
        record(3).set(KEY("Name"), Value(QStringLiteral("R3")));
        record(3).remove(KEY("Ort"));
        ASSERT_TRUE(session->record().begin(*store, 3));
        session->openDialog(false);
        dicSetString(session->record().working(), KEY("Name"), QStringLiteral("Meine Eingabe"));
        // Meanwhile another machine's version arrives.
        record(3).set(KEY("Ort"), Value(QStringLiteral("Bremen")));
        store->setChanged(store->indexOfLink(3));
        // The answer must be waiting before finish asks its question.
        prompts.answer(overwrite ? QStringLiteral("Überschreiben") : QStringLiteral("Abbrechen"));
        EXPECT_EQ(session->finish(ExitOk), overwrite);
        EXPECT_EQ(session->dialogIsOpen(), !overwrite) << "kept: the dialog stays open with the input";
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("neuere Fassung")));
        EXPECT_EQ(prompts.shown.back().defaultButton(), QStringLiteral("Abbrechen")) << "Return keeps the newer one";
        EXPECT_EQ(dicString(record(3), KEY("Name")), overwrite ? QStringLiteral("Meine Eingabe") : QStringLiteral("R3"));
        // Overwriting replaces the other version as a whole. The working copy was taken before the
        // town arrived, so the town is gone.
        EXPECT_EQ(dicString(record(3), KEY("Ort")), overwrite ? QString() : QStringLiteral("Bremen"));
        if (!overwrite) {
            // The refused OK has lost nothing: the input is still in the working copy and the user
            // can decide again.
            EXPECT_EQ(dicString(session->record().working(), KEY("Name")), QStringLiteral("Meine Eingabe"));
            session->finish(ExitCancel);  // Cancel keeps the newer version
            EXPECT_EQ(dicString(record(3), KEY("Ort")), QStringLiteral("Bremen"));
        }
    }
}

TEST_F(DialogSessionTest, SyncBookkeepingAndStampsOfTheRecordAreNeitherAChangeNorOverwritten)
{
    ASSERT_TRUE(session->record().begin(*store, 2));
    dicSetString(session->record().working(), KEY("Name"), QStringLiteral("Neu"));
    // The sync pass sent the record meanwhile and keeps its state in it.
    Dict r = record(2);
    // Both keys are put into the stored record after the copy was taken. They are left out when
    // finish looks for a newer version, or it would ask about changes no user made.
    r.set(KEY("ChangeSet"), Value(IndexSet{1}));
    r.set(KEY("OpenDialog"), Value::int64(1));
    EXPECT_TRUE(session->finish(ExitOk));  // no question
    EXPECT_EQ(dicString(record(2), KEY("Name")), QStringLiteral("Neu"));
    // The sync state survives the writing back although the working copy lacks it, while the key
    // of the open dialog is removed on closing.
    EXPECT_TRUE(record(2).contains(KEY("ChangeSet")));
    EXPECT_FALSE(record(2).contains(KEY("OpenDialog")));
}

TEST_F(DialogSessionTest, ARecordGoneMeanwhileIsNotWritten)
{
    for (const bool soft : {true, false}) {
        const Link link = soft ? 1 : 2;
        ASSERT_TRUE(session->record().begin(*store, link));
        session->openDialog(false);
        dicSetString(session->record().working(), KEY("Name"), QStringLiteral("Eingabe"));
        // With false the record stays in the list, marked as deleted, and can still be found by
        // its Link; with true it is taken out and its index becomes negative.
        store->deleteRecord(store->indexOfLink(link), !soft);
        prompts.expectMessage();
        EXPECT_FALSE(session->finish(ExitOk));
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("inzwischen gelöscht")));
        // The refused OK left the dialog open, so Cancel closes it before the next pass begins.
        session->finish(ExitCancel);
        if (soft) EXPECT_EQ(dicString(record(1), KEY("Name")), QStringLiteral("R1"));
        else EXPECT_LT(store->indexOfLink(2), 0);
    }
}

TEST_F(DialogSessionTest, ClosingTakesTheDialogKeysAndAnEmptyAttachmentListFromTheRecord)
{
    // Record 1 has an empty attachment list and record 2 a filled one, which must survive.
    Dict r = record(1);
    r.set(KEY("OpenDialog"), Value::int64(1));
    r.set(KEY("WasRemind"), Value(true));
    r.set(KEY("AnhangArray"), Value(Array()));
    Dict full = record(2);
    full.set(KEY("AnhangArray"), Value(Array{Value(QStringLiteral("a.pdf"))}));
    for (Link l : {Link(1), Link(2)}) {
        ASSERT_TRUE(session->record().begin(*store, l));
        session->openDialog(false);
        // Cancel stores nothing, yet the cleaning of the record takes place all the same.
        session->finish(ExitCancel);
    }
    EXPECT_FALSE(record(1).contains(KEY("OpenDialog")));
    EXPECT_FALSE(record(1).contains(KEY("WasRemind")));
    EXPECT_FALSE(record(1).contains(KEY("AnhangArray")));
    EXPECT_TRUE(record(2).contains(KEY("AnhangArray")));
}

TEST_F(DialogSessionTest, ADictionaryOutsideAStoreIsEditedAsAWorkingCopyToo)
{
    Dict settings;
    dicSetString(settings, KEY("Name"), QStringLiteral("alt"));
    // There is no store and no Link here, so the session keeps the dictionary itself and writes
    // the copy back into it on OK.
    session->record().beginDict(settings);
    dicSetString(session->record().working(), KEY("Name"), QStringLiteral("neu"));
    EXPECT_EQ(dicString(settings, KEY("Name")), QStringLiteral("alt"));
    EXPECT_TRUE(session->finish(ExitOk));
    EXPECT_EQ(dicString(settings, KEY("Name")), QStringLiteral("neu"));
}
