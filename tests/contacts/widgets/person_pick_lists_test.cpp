/*
 * The pick lists for payment methods, salutations, contact addresses and person groups are opened
 * as dialogs and edited through their table models. A test first queues what happens inside the
 * dialog, then calls the open function, and afterwards checks the return value and the stored
 * data. The fixture lends the lists a fake service object that can report documents using a
 * payment method. Rows on screen and records in the store are counted separately, since a sort
 * changes only the former.
 */
#include "contacts/widgets/PersonListFixture.h"
#include "support/Children.h"

#include "contacts/picklists/ZahlartUse.h"
#include "contacts/widgets/ClAnredeBox.h"
#include "contacts/widgets/ClAnsprechpartnerBox.h"
#include "contacts/widgets/ClEditPersCondition.h"
#include "contacts/widgets/ClPersonGroupBox.h"
#include "contacts/widgets/ClZahlart.h"
#include "core/widgets/ToolbarItems.h"
#include "support/Shots.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {
class PersonPickListsTest : public ContactsFixture {
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        // With this off, the tests can call deleteEntry() without queueing an answer to a question
        // first.
        prefSetBool(KEY("AskDelete"), false);
        setPersonListServices(&services);
    }
    void TearDown() override
    {
        // The lists were given a pointer to a member of this fixture, so it is withdrawn before
        // the fixture goes away.
        setPersonListServices(nullptr);
        ContactsFixture::TearDown();
    }
    // Queues act for the next dialog whose class name is that of W; nothing runs until the caller
    // opens the list. The test lambdas capture locals by reference, so the open call must come
    // while those locals still exist.
    template <class W>
    void inList(std::function<void(W&)> act, const char* shot = nullptr)
    {
        // act and shot are captured by value because the inner function runs after inList() has
        // returned.
        prompts.inDialog(QString::fromLatin1(W::staticMetaObject.className()), [this, act, shot](QObject* w) {
            W* list = dynamic_cast<W*>(w);
            ASSERT_NE(list, nullptr);
            // The picture is taken before act, so it shows the list as it opened, without the
            // edits.
            if (shot) {
                EXPECT_TRUE(saveShot(list->grab().toImage(), dataFolder(), QString::fromLatin1(shot)));
            }
            act(*list);
        });
    }
    // Finds a column by ident, so the tests do not rely on column order. Returns -1 if the list
    // has no such column.
    static int columnOf(const ClBase& list, const char* ident)
    {
        for (size_t i = 0; i < list.columns().size(); ++i)
            if (list.columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    // Writes with the edit role, the way a cell editor does, and passes on whether the model
    // accepted the value.
    static bool setCell(ClBase& list, int row, const char* ident, const QVariant& v)
    {
        return list.model()->setData(list.model()->index(row, columnOf(list, ident)), v, Qt::EditRole);
    }
    static QString cell(ClBase& list, int row, const char* ident)
    {
        return list.model()->index(row, columnOf(list, ident)).data().toString();
    }
    // The row showing the method of that name.
    static int rowNamed(ClBase& list, const QString& name)
    {
        for (int r = 0; r < list.model()->rowCount(); ++r)
            if (cell(list, r, "Name") == name) return r;
        return -1;
    }
    // The index here is the position in the store, not a row on screen. After a sort the two
    // differ, so rows are found with rowNamed().
    Dict method(int i) { return pers->zahlarten().dict(i); }
    Link linkOf(int i) { return dicLong(method(i), KEY("Link")); }

    FakeListServices services;
};
} // namespace

TEST_F(PersonPickListsTest, PaymentMethodNumbersAreTypedAndShownInTheirUnits)
{
    ClZahlart list(*pers);
    list.awakeFromNib();
    // A new record goes to the end of the store, so this count is also its index, used further
    // down.
    const int before = pers->zahlarten().count();
    inList<ClZahlart>([&](ClZahlart& l) {
        l.newEntry();
        const int row = l.model()->rowCount() - 1;
        EXPECT_TRUE(setCell(l, row, "Name", QStringLiteral("Skonto 14 Tage")));
        EXPECT_TRUE(setCell(l, row, "SkontoProz", QStringLiteral("2,5")));
        // A value is entered first and set to 0 later, so the final check shows that 0 removes an
        // existing key and not just that none was written.
        EXPECT_TRUE(setCell(l, row, "Skontofrist", QStringLiteral("14")));
        // "Netto" is a check box of two states, not a text.
        const QModelIndex netto = l.model()->index(row, columnOf(l, "Netto"));
        EXPECT_EQ(netto.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        EXPECT_TRUE(l.model()->flags(netto) & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(l.model()->flags(netto) & (Qt::ItemIsUserTristate | Qt::ItemIsEditable));
        EXPECT_TRUE(l.model()->setData(netto, int(Qt::Checked), Qt::CheckStateRole));
        EXPECT_EQ(netto.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        EXPECT_FALSE(netto.data(Qt::DisplayRole).isValid()) << "no \"Ja\" beside the box";
        EXPECT_EQ(cell(l, row, "SkontoProz"), QStringLiteral("2,5"));
        EXPECT_TRUE(setCell(l, row, "Skontofrist", QStringLiteral("0")));
        l.takeEntry();  // taking a row ends the list with OK
    }, "zahlarten.png");
    // This call runs the dialog and the steps queued above; the store is checked after it returns.
    EXPECT_FALSE(list.openZahlartBox());
    ASSERT_EQ(pers->zahlarten().count(), before + 1);
    const Dict m = method(before);
    EXPECT_EQ(dicString(m, KEY("Name")), QStringLiteral("Skonto 14 Tage"));
    // The percentage is kept in hundredths: the typed "2,5" becomes 250 and is shown as "2,5"
    // again.
    EXPECT_EQ(dicLong(m, KEY("SkontoProz")), 250);
    EXPECT_EQ(dicLong(m, KEY("Netto")), 1);
    EXPECT_FALSE(m.contains(KEY("Skontofrist"))) << "0 removes the key";
    // Persons refer to a payment method by this link, so a new one must get a value other than 0.
    EXPECT_NE(dicLong(m, KEY("Link")), 0);
}

TEST_F(PersonPickListsTest, AMethodInUseIsNeverDeleted)
{
    // The test uses the methods 0 to 3, each with a different kind of use.
    ASSERT_GE(pers->zahlarten().count(), 4);
    const QString name1 = dicString(method(1), KEY("Name")), name2 = dicString(method(2), KEY("Name"));
    const QString name3 = dicString(method(3), KEY("Name"));
    Dict anna = add(QStringLiteral("Anna Berg"));
    // Method 2 is held by a living person, which blocks its deletion.
    dicSetLong(anna, KEY("ZahlartLink"), linkOf(2));
    // Used only by a deleted person: free.
    Dict gone = add(QStringLiteral("Gustav Alt"));
    dicSetLong(gone, KEY("ZahlartLink"), linkOf(1));
    // The person was just added and is therefore the last record. Its link to method 1 stays, but
    // a deleted person must not hold a method.
    pers->store().deleteRecord(pers->store().count() - 1);
    // The template of new persons and a document keep theirs.
    Dict templ;
    dicSetLong(templ, KEY("ZahlartLink"), linkOf(3));
    pers->personenDic().set(KEY("PersonenDefault"), Value(templ));
    // Method 0 is used by a document that only the service object knows. The pair comes back in
    // the message as 4711/2025.
    services.documentsWithZahlart[linkOf(0)] = {4711, 2025};

    struct Case {
        QStringList names;  // selected together
        QString message;    // empty: they go
    } cases[] = {
        {{name1, name2}, QStringLiteral("Zahlart \"%1\" kann nicht gelöscht werden, weil sie von \"Anna Berg\" verwendet wird.").arg(name2)},
        {{name3}, QStringLiteral("Zahlart \"%1\" kann nicht gelöscht werden, weil sie von \"Voreinstellung für neue Personen\" verwendet wird.").arg(name3)},
        {{dicString(method(0), KEY("Name"))}, QStringLiteral("Zahlart \"%1\" kann nicht gelöscht werden, weil sie von Fakturierung 4711/2025 verwendet wird.").arg(dicString(method(0), KEY("Name")))},
        {{name1}, QString()},
    };
    ClZahlart list(*pers);
    list.awakeFromNib();
    // The order of the cases counts. In the first, name1 is free but selected together with the
    // used name2, and neither may go. Only the last case deletes name1, so it must still exist
    // until then.
    for (const Case& c : cases) {
        inList<ClZahlart>([&](ClZahlart& l) {
            // A re-sort while the list is open changes the rows, never what they name.
            l.sortRequested(columnOf(l, "Name"), false);
            bool first = true;
            for (const QString& n : c.names) {
                const int row = rowNamed(l, n);
                ASSERT_GE(row, 0) << n.toStdString();
                // The first name starts a new selection and the following ones extend it.
                l.markRow(row, !first);
                first = false;
            }
            // The message appears inside deleteEntry(), so it has to be expected beforehand.
            if (!c.message.isEmpty()) prompts.expectMessage();
            l.deleteEntry();
            if (!c.message.isEmpty()) {
                ASSERT_FALSE(prompts.shown.empty());
                EXPECT_EQ(prompts.shown.back().text, c.message);
            }
            // The list is confirmed even after a refusal, so a record wrongly removed would show
            // up as deleted in the store.
            l.ok();
        });
        list.openZahlartBox();
        for (const QString& n : c.names) {
            int index = -1;
            for (int i = 0; i < pers->zahlarten().count(); ++i)
                if (dicString(method(i), KEY("Name")) == n) index = i;
            ASSERT_GE(index, 0);
            // Deleted methods keep their place in the store and are only marked, so they can still
            // be found by name. They must be marked exactly when no message was expected.
            EXPECT_EQ(pers->zahlarten().isDeleted(index), c.message.isEmpty()) << n.toStdString();
        }
    }
}

TEST_F(PersonPickListsTest, SalutationsAreEditedAndCancelGivesThemBack)
{
    ClAnredeBox list(*pers);
    list.awakeFromNib();
    // A deep copy is needed: a plain copy could share its entries with the list being edited, and
    // the comparison after Cancel would then prove nothing.
    const Array before = pers->anreden().data().deepCopy();
    inList<ClAnredeBox>([&](ClAnredeBox& l) {
        l.newEntry();
        EXPECT_TRUE(setCell(l, l.model()->rowCount() - 1, "Name", QStringLiteral("Dr.")));
        l.cancel();
    });
    // False stands for a cancelled list, true for a confirmed one, as the second round shows.
    EXPECT_FALSE(list.openAnredeBox());
    EXPECT_TRUE(pers->anreden().data() == before);

    inList<ClAnredeBox>([&](ClAnredeBox& l) {
        l.newEntry();
        const int row = l.model()->rowCount() - 1;
        EXPECT_TRUE(setCell(l, row, "Name", QStringLiteral("Dr.")));
        EXPECT_TRUE(setCell(l, row, "Text", QStringLiteral("Sehr geehrte Frau Dr.")));
        l.ok();
    }, "anreden.png");
    EXPECT_TRUE(list.openAnredeBox());
    const Dict last = pers->anreden().dict(pers->anreden().count() - 1);
    EXPECT_EQ(dicString(last, KEY("Text")), QStringLiteral("Sehr geehrte Frau Dr."));
}

TEST_F(PersonPickListsTest, TheInvoiceAndDeliveryAddressesKeepTheirPlaces)
{
    // Builds one address. IsFirma is set only for firms and the key is left out otherwise.
    auto address = [](const char* name1, const char* name2, bool firm) {
        Dict a;
        dicSetString(a, KEY("Name1"), QString::fromUtf8(name1));
        dicSetString(a, KEY("Name2"), QString::fromUtf8(name2));
        if (firm) dicSetBool(a, KEY("IsFirma"), true);
        return Value(a);
    };
    Array addresses;
    addresses.append(address("Berg GmbH", "Vertrieb", true));
    addresses.append(address("Berg<Anna", "", false));
    addresses.append(address("Klein<Otto", "", false));
    addresses.append(address("Roth<Eva", "", false));
    ClAnsprechpartnerBox list;
    list.awakeFromNib();
    inList<ClAnsprechpartnerBox>([&](ClAnsprechpartnerBox& l) {
        // The firm's row shows its Name2, the contact, while a person's "Berg<Anna" is turned
        // round to "Anna Berg".
        EXPECT_EQ(cell(l, 0, "Name"), QStringLiteral("Vertrieb"));
        EXPECT_EQ(cell(l, 1, "Name"), QStringLiteral("Anna Berg"));
        // Each of the first two rows is selected together with row 3, which could go by itself.
        // The whole deletion must be refused, so all four rows remain.
        for (int row : {0, 1}) {
            l.markRow(row, false);
            l.markRow(3, true);
            prompts.expectMessage();
            l.deleteEntry();
            EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Die Rechnungs- und die Lieferadresse können nicht gelöscht werden."));
            EXPECT_EQ(l.model()->rowCount(), 4);
        }
        // Rows 2 and 3 are both free and go together.
        l.markRow(2, false);
        l.markRow(3, true);
        l.deleteEntry();
        EXPECT_EQ(l.model()->rowCount(), 2);
        l.ok();
    }, "ansprechpartner.png");
    EXPECT_EQ(list.openAnsprechpartnerBox(addresses), 0);
    // The caller's own array is changed by the confirmed list, down from four addresses to two.
    ASSERT_EQ(addresses.size(), 2);
    EXPECT_EQ(dicString(addresses.at(1).toDict(), KEY("Name1")), QStringLiteral("Berg<Anna"));
    // The first two places say which addresses are for invoice and delivery, so moving rows would
    // change their meaning.
    EXPECT_FALSE(list.rowsMovable());
}

TEST_F(PersonPickListsTest, ThePersonGroupListEditsPersonConditions)
{
    ClPersonGroupBox groups(*pers);
    groups.awakeFromNib();
    auto* condition = groups.findChild<ClEditPersCondition*>();
    ASSERT_NE(condition, nullptr);
    EXPECT_TRUE(groups.toolbarItem(QStringLiteral("NewCondition"))->isEnabled());
    EXPECT_EQ(condition->fieldTab, (QStringList{"Umsatz", "Gewinn", "PLZ", "Rech.-Datum", "Erinnerung"}));
    // The two tables run in parallel: the first three fields have type 0, the two date fields at
    // index 3 and 4 have type 2.
    EXPECT_EQ(condition->typeTab, (std::vector<int>{0, 0, 0, 2, 2}));
}

// The toolbar has the condition item as the group lists of both modules have
// it, and pressing it makes a person condition group.
TEST_F(PersonPickListsTest, TheGroupListsToolbarMakesConditionGroups)
{
    ClPersonGroupBox groups(*pers);
    groups.awakeFromNib();
    groups.show();
    QWidgetAction* item = groups.toolbarItem(QStringLiteral("NewCondition"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(groups.findChild<QToolBar*>()->actions().contains(item)) << "on the toolbar, not only known";
    EXPECT_EQ(groups.shownToolbarItems().indexOf(QStringLiteral("NewCondition")), 1) << "right after New";
    EXPECT_TRUE(saveShot(groups.findChild<QToolBar*>()->grab().toImage(), dataFolder(), QStringLiteral("persongroups_toolbar.png")));
    const int before = pers->groups().count();
    // Queued before the trigger, because the dialog opens and closes inside it. No field is chosen
    // here, so the expected name "Bedingung: Umsatz" also checks that the first field is preset.
    prompts.inDialog(QStringLiteral("ClEditPersCondition"), [](QObject* w) {
        auto* d = qobject_cast<ClEditPersCondition*>(w);
        ASSERT_NE(d, nullptr);
        d->valueField->setText(QStringLiteral("500"));
        childNamed<QPushButton>(*d, "okButton")->click();
    });
    item->trigger();
    ASSERT_EQ(pers->groups().count(), before + 1);
    // The new group is the last record, at the index that was the count before.
    EXPECT_TRUE(dicBool(pers->groups().dict(before), KEY("GroupCondition")));
    EXPECT_TRUE(dicString(pers->groups().dict(before), KEY("Name")).startsWith(QStringLiteral("Bedingung: Umsatz")));
}
