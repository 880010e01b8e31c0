/*
 * Drives a record dialog through its modal run and checks which texts reach the store.
 * PersonDialog::openOn() loads a row into the session and the field, then opens the dialog; Next
 * and Previous write the field back and give the session a callback that calls openOn() again for
 * the neighbouring row. As the call does not return until the dialog is left, a test first queues
 * its actions with step(), in the order in which the dialog will meet them, and calls openOn()
 * last.
 */
#include "framework/StoreFixture.h"
#include "support/Children.h"
#include "core/access/RecordAccess.h"
#include "framework/store/DictStore.h"
#include "framework/widgets/ClDialog.h"
#include "support/Shots.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A record dialog as a module builds one: one field, stepping through its store.
class PersonDialog : public ClDialog {
public:
    explicit PersonDialog(DictStore& store) : store_(store)
    {
        setModulName(QStringLiteral("Person"));
        nameField = new QLineEdit;
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Name:"), nameField);
        body()->addLayout(form);
    }
    // Serves the first row and, through the callback in step(), each further one. The tests
    // compare the exit code of the outermost call, which covers the whole walk through the list.
    // The row must exist: step() checks the range before it calls.
    int openOn(int row)
    {
        row_ = row;
        session().showNextButton = true;
        session().disp_pos = row;
        // begin() comes before aktDic() is read, so that the field is filled from this row's
        // record.
        session().record().begin(store_, store_.linkAt(row));
        nameField->setText(dicString(aktDic(), KEY("Name")));
        visited.push_back(store_.linkAt(row));
        return openDialog(0, true);
    }
    // Collects first, so that ClDialog::ok() already meets the typed name in the record. Leaving
    // by the close box or Escape does not store the field.
    void ok() override
    {
        collect();
        ClDialog::ok();
    }
    void next() override { step(ExitNext, 1); }
    void previous() override { step(ExitPrevious, -1); }
    QLineEdit* nameField = nullptr;
    std::vector<Link> visited;

private:
    void collect() { dicSetString(aktDic(), KEY("Name"), nameField->text()); }
    // Collects before the session moves on, because openOn() overwrites the field with the next
    // name. row_ is still the row being left when the callback computes its target: from row 2 of
    // 3, delta 1 gives 3, which is not below count(), so the callback returns false and no further
    // record is opened.
    void step(uint8_t code, int delta)
    {
        collect();
        session().step(code, [this, delta] {
            const int to = row_ + delta;
            if (to < 0 || to >= store_.count()) return false;
            openOn(to);
            return true;
        });
    }
    DictStore& store_;
    int row_ = 0;
};

class RecordDialogTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        g.noModal = 0;
        store = std::make_unique<DictStore>(QStringLiteral("Person"), recordsWithLinks({1, 2, 3}));
        store->setSetDeleteFlag(true);
        dialog = std::make_unique<PersonDialog>(*store);
    }
    void TearDown() override
    {
        // The dialog holds a reference to the store and therefore goes first.
        dialog.reset();
        store.reset();
        StoreFixture::TearDown();
    }
    // act is captured by value because it runs later, once the dialog is up. PersonDialog has no
    // Q_OBJECT of its own, so qobject_cast can check for ClDialog at most; the static_cast relies
    // on this fixture opening nothing but a PersonDialog.
    void step(std::function<void(PersonDialog&)> act)
    {
        prompts.inDialog(QStringLiteral("ClDialog"), [act](QObject* w) {
            auto* d = static_cast<PersonDialog*>(qobject_cast<ClDialog*>(w));
            ASSERT_NE(d, nullptr);
            act(*d);
        });
    }
    // Finds the record by its link, not its row: link 1 is row 0 here.
    QString name(Link l) const { return dicString(store->dict(store->indexOfLink(l)), KEY("Name")); }
    std::unique_ptr<DictStore> store;
    std::unique_ptr<PersonDialog> dialog;
};
} // namespace

TEST_F(RecordDialogTest, NextWithReturnStepsThroughTheListInOneRun)
{
    step([this](PersonDialog& d) {
        EXPECT_FALSE(childNamed<QPushButton>(d, "previousButton")->isVisible());
        EXPECT_TRUE(childNamed<QPushButton>(d, "nextButton")->isVisible());
        EXPECT_TRUE(childNamed<QPushButton>(d, "okButton")->isDefault());
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("record-dialog.png")));
        d.nameField->setText(QStringLiteral("Adler"));
        childNamed<QPushButton>(d, "nextButton")->click();
    });
    step([](PersonDialog& d) {
        // Return keeps the direction of the last step.
        EXPECT_TRUE(childNamed<QPushButton>(d, "nextButton")->isDefault());
        EXPECT_TRUE(childNamed<QPushButton>(d, "previousButton")->isVisible());
        EXPECT_EQ(d.nameField->text(), QStringLiteral("R2"));
        d.nameField->setText(QStringLiteral("Becker"));
        QTest::keyClick(&d, Qt::Key_Return);
    });
    step([](PersonDialog& d) {
        EXPECT_EQ(d.nameField->text(), QStringLiteral("R3"));
        QTest::keyClick(&d, Qt::Key_Return);  // past the end: the dialog stays closed
    });
    EXPECT_EQ(dialog->openOn(0), ExitOk);
    // Each openOn() adds a link, so three records were shown, yet the prompts saw a single dialog.
    EXPECT_EQ(dialog->visited, (std::vector<Link>{1, 2, 3}));
    EXPECT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(g.noModal, 0);
    EXPECT_EQ(name(1), QStringLiteral("Adler"));
    EXPECT_EQ(name(2), QStringLiteral("Becker"));
    EXPECT_FALSE(dicBool(store->dict(2), KEY("Changed"))) << "nothing edited in the last one";
}

TEST_F(RecordDialogTest, PreviousAtTheFirstRowGivesReturnBackToOk)
{
    step([](PersonDialog& d) { childNamed<QPushButton>(d, "previousButton")->click(); });
    step([](PersonDialog& d) {
        EXPECT_FALSE(childNamed<QPushButton>(d, "previousButton")->isVisible());
        EXPECT_TRUE(childNamed<QPushButton>(d, "okButton")->isDefault());
        d.nameField->setText(QStringLiteral("Erster"));
        QTest::keyClick(&d, Qt::Key_Return);
    });
    // Starts on row 1, so Previous leads to row 0 and the new name is expected under link 1.
    EXPECT_EQ(dialog->openOn(1), ExitOk);
    EXPECT_EQ(name(1), QStringLiteral("Erster"));
}

TEST_F(RecordDialogTest, TheCloseBoxAndEscapeLeaveTheRecordAsItWas)
{
    // The second pass opens the same record again and so also depends on the first having left it
    // alone.
    for (const bool escape : {false, true}) {
        step([escape](PersonDialog& d) {
            d.nameField->setText(QStringLiteral("verworfen"));
            if (escape) QTest::keyClick(&d, Qt::Key_Escape);
            else d.close();
        });
        EXPECT_EQ(dialog->openOn(0), ExitCancel);
        EXPECT_EQ(name(1), QStringLiteral("R1"));
        EXPECT_FALSE(store->listChanged());
    }
}

TEST_F(RecordDialogTest, ANewerVersionArrivingWhileTheDialogIsOpenIsKeptOnRequest)
{
    step([this](PersonDialog& d) {
        d.nameField->setText(QStringLiteral("Meins"));
        // A record received from another machine replaces the stored one.
        Dict r = store->dict(0);
        // r shares its data with the stored record, so this changes the store behind the open
        // dialog, whose field still says "Meins".
        r.set(KEY("Name"), Value(QStringLiteral("Vom Server")));
        store->setChanged(0);
        // The answer is queued before the click, because OK brings up the question while click()
        // is still running.
        prompts.answer(QStringLiteral("Abbrechen"));
        childNamed<QPushButton>(d, "okButton")->click();
        EXPECT_TRUE(d.isVisible()) << "kept: the input stays in the dialog";
    });
    step([](PersonDialog& d) { childNamed<QPushButton>(d, "cancelButton")->click(); });
    EXPECT_EQ(dialog->openOn(0), ExitCancel);
    EXPECT_EQ(name(1), QStringLiteral("Vom Server"));
}
