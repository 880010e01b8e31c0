/*
 * Opens the pick lists behind the person dialog's buttons and checks that what was added or
 * deleted there shows in the dialog's pop-ups at once, without closing the dialog. Each list runs
 * as a dialog of its own, so its handler is queued with prompts first and the button is clicked
 * afterwards. Both tests leave through Cancel and then ask prompts whether the whole script was
 * used up.
 */
#include "contacts/widgets/PersonDialogFixture.h"
#include "support/Children.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/widgets/ClAnredeBox.h"
#include "contacts/widgets/ClAnsprechpartnerBox.h"
#include "contacts/widgets/ClEditPerson.h"
#include "contacts/widgets/ClZahlart.h"
#include "contacts/widgets/PersonPickLists.h"
#include "framework/widgets/RecordTableModel.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class PersonDialogListsTest : public PersonDialogFixture {
protected:
    void SetUp() override
    {
        PersonDialogFixture::SetUp();
        adler = person(QStringLiteral("Adler<Anna"), QStringLiteral("1001"));
        showList();
    }
    void TearDown() override
    {
        // The pick lists are reset while the base fixture is still standing, which is why its
        // TearDown comes second.
        resetPersonPickLists();
        PersonDialogFixture::TearDown();
    }
    template <class W>
    void newEntryNamed(const QString& name)
    {
        // The queue is keyed by the widget's class name, so the type argument alone decides which
        // dialog the handler meets. newEntry appends, so the last row is the one to name.
        prompts.inDialog(QString::fromLatin1(W::staticMetaObject.className()), [name](QObject* w) {
            auto* l = dynamic_cast<W*>(w);
            ASSERT_NE(l, nullptr);
            l->newEntry();
            const int row = l->model()->rowCount() - 1;
            EXPECT_TRUE(l->model()->setData(l->model()->index(row, 0), name, Qt::EditRole));
            l->ok();
        });
    }
    Dict adler;
};
} // namespace

TEST_F(PersonDialogListsTest, TheDialogOpensTheSalutationAndPaymentMethodLists)
{
    list->doubleClick(list->rowOf(adler));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    newEntryNamed<ClZahlart>(QStringLiteral("Wechsel"));
    d->zahlartAnpassenButton->click();
    EXPECT_GE(d->zahlartPopup->findText(QStringLiteral("Wechsel"), Qt::MatchStartsWith), 0);

    newEntryNamed<ClAnredeBox>(QStringLiteral("Prof."));
    d->anredeAnpassenButton->click();
    EXPECT_GE(d->titelComboBox->findText(QStringLiteral("Prof.")), 0);
    childNamed<QPushButton>(*d, "cancelButton")->click();
    EXPECT_TRUE(prompts.done());
}

TEST_F(PersonDialogListsTest, TheShownContactStaysShownWhenAnotherGoes)
{
    // Padding to two entries puts Klein at index 2 and Roth at index 3, the numbers used below.
    Array addresses = dicArray(adler, KEY("PersAdrArray"));
    while (addresses.size() < 2) addresses.append(Value(Dict()));
    for (const char* name : {"Klein<Otto", "Roth<Eva"}) addresses.append(Value(Dict{{KEY("Name1"), Value(name)}}));
    pers->store().setChanged(adler);
    list->doubleClick(list->rowOf(adler));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    d->changeAdrIdx(3);  // Eva Roth
    prompts.inDialog(QStringLiteral("ClAnsprechpartnerBox"), [](QObject* w) {
        auto* box = qobject_cast<ClAnsprechpartnerBox*>(w);
        ASSERT_NE(box, nullptr);
        box->markRow(2, false);  // Otto Klein
        box->deleteEntry();
        box->ok();
    });
    d->ansprechpartnerAnpassenButton->click();
    // Deleting entry 2 moves Roth from 3 to 2. The dialog has to follow the person, not the
    // number; a kept index of 3 would point past the end.
    EXPECT_EQ(d->adrIdx, 2);
    EXPECT_EQ(persAdrName1(d->aktDic(), d->adrIdx), QStringLiteral("Roth<Eva"));
    EXPECT_GE(d->ansprechpartnerPopup->findText(QStringLiteral("Roth"), Qt::MatchContains), 0);
    EXPECT_LT(d->ansprechpartnerPopup->findText(QStringLiteral("Klein"), Qt::MatchContains), 0);
    childNamed<QPushButton>(*d, "cancelButton")->click();
    EXPECT_TRUE(prompts.done());
}
