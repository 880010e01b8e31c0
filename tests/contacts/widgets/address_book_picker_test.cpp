/*
 * Tests the address book commands of the person list against a folder of three vCard files. SetUp
 * writes the cards, names their folder in the preferences and registers the book together with its
 * picker. The tests look up context menu items by their text or call the link directly, and a
 * callback prepared beforehand plays the user in the picker. What arrives in the person records is
 * then compared with the cards.
 */
#include "contacts/widgets/PersonListFixture.h"

#include "contacts/addressbook/VcardAddressBook.h"
#include "contacts/neighbours/AddressBookLink.h"
#include "contacts/widgets/ClAddressBook.h"
#include "support/Shots.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
class AddressBookPicker : public PersonListFixture {
protected:
    void SetUp() override
    {
        PersonListFixture::SetUp();
        root = dataFolder() + QStringLiteral("contacts");
        QDir().mkpath(root);
        prefSetObject(KEY("AABFolder"), Value(root));
        card("a1", "Größer;Jürgen", "Bäckerei Größer GmbH", "juergen@baeckerei.de");
        card("b2", "Weiß;Änne", "Müller & Söhne KG", "aenne@mueller.de");
        card("c3", "Schmidt;Paul", "", "paul@example.org");
        // Both tests meet this picker as the ClAddressBook dialog, once for importing several
        // people and once for linking one.
        book.setPeoplePicker(addressBookPicker());
        setAddressBookLink(&book);
    }
    void TearDown() override
    {
        // The global link points at a member of this fixture, so it is cleared before the fixture
        // goes away.
        setAddressBookLink(nullptr);
        PersonListFixture::TearDown();
    }
    // Writes one card as <uid>.vcf. The name must be "family;given", since both parts are read:
    // "Größer;Jürgen" becomes N:Größer;Jürgen;;; with its five fields, and FN:Jürgen Größer. An
    // empty org still writes an ORG line.
    void card(const char* uid, const char* n, const char* org, const char* mail)
    {
        QFile f(root + QLatin1Char('/') + QLatin1String(uid) + QStringLiteral(".vcf"));
        // A failed ASSERT leaves only this helper; SetUp goes on with the next card, but the test
        // is marked as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QStringList parts = QString::fromUtf8(n).split(QLatin1Char(';'));
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + QByteArray(uid) + "\r\nN:" + QByteArray(n) + ";;;\r\nFN:" +
                (parts[1] + QLatin1Char(' ') + parts[0]).toUtf8() + "\r\nORG:" + QByteArray(org) + "\r\nEMAIL:" + QByteArray(mail) +
                "\r\nEND:VCARD\r\n");
    }
    // Compares the whole text, including the "…" at the end of some titles, and gives nullptr when
    // nothing matches. The list must have been shown before.
    QAction* item(const QString& title) const
    {
        for (QAction* a : childNamed<QMenu>(*list, "contextMenu")->actions())
            if (a->text() == title) return a;
        return nullptr;
    }

    QString root;
    VcardAddressBook book;
};
} // namespace

// "Auswählen" lists the book's people; the field filters them and the chosen
// ones are imported.
TEST_F(AddressBookPicker, ImportsThePeopleChosenInThePicker)
{
    showList();
    // The answer and the dialog callback are prepared first because trigger() below runs through
    // the question and the picker before it returns.
    prompts.answer(QStringLiteral("Auswählen"));
    prompts.inDialog(QStringLiteral("ClAddressBook"), [this](QObject* w) {
        auto* box = qobject_cast<ClAddressBook*>(w);
        ASSERT_NE(box, nullptr);
        auto* view = box->findChild<QTableWidget*>(QStringLiteral("peoplePickerView"));
        ASSERT_EQ(view->rowCount(), 3);
        EXPECT_EQ(box->findChild<QPushButton*>(QStringLiteral("button"))->text(), QStringLiteral("Importieren"));
        EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Takes the preferred size, but at least 640 x 460, and then checks that the dialog still
        // fits a screen of 1366 x 768.
        box->resize(box->sizeHint().expandedTo(QSize(640, 460)));
        EXPECT_LE(box->width(), 1366);
        EXPECT_LE(box->height(), 768);
        EXPECT_TRUE(saveShot(box->grab().toImage(), dataFolder(), QStringLiteral("address-book-picker.png")));
        box->findChild<QLineEdit*>(QStringLiteral("filterField"))->setText(QStringLiteral("größer"));
        int visible = 0;
        // Filtered rows are hidden, not removed: rowCount() still says 3, so the visible ones have
        // to be counted. The lower-case "größer" has to find "Größer".
        for (int r = 0; r < view->rowCount(); ++r) visible += view->isRowHidden(r) ? 0 : 1;
        ASSERT_EQ(visible, 1);
        view->selectAll();  // what the filter hides is not chosen
        box->buttonPressed();
    });
    item(QStringLiteral("Aus dem Adressbuch importieren …"))->trigger();
    ASSERT_EQ(pers->store().count(), 1);
    // The record stores the family name, "<" and the given name, here from N:Größer;Jürgen.
    EXPECT_EQ(persAdrName1(pers->store().dict(0), 0), QStringLiteral("Größer<Jürgen"));
    EXPECT_EQ(names().size(), 1) << "the list shows the new person";
}

// The list's address book commands: import and read-back always, export and
// unlinking for a selection; the link's picker for an address takes one card.
TEST_F(AddressBookPicker, ListCommandsAndLinkingAnAddress)
{
    Dict p = add(QStringLiteral("Weiß<Änne"));
    showList();
    // The menu is not popped up, so the signal is sent by hand to bring the item states up to
    // date. It is sent again after select(), because the states depend on the selection.
    emit childNamed<QMenu>(*list, "contextMenu")->aboutToShow();
    for (const char* t : {"Aus dem Adressbuch importieren …", "Mit dem Adressbuch abgleichen"}) {
        ASSERT_NE(item(QString::fromUtf8(t)), nullptr) << t;
        EXPECT_TRUE(item(QString::fromUtf8(t))->isEnabled()) << t;
    }
    QAction* exportItem = item(QStringLiteral("Markierte ins Adressbuch exportieren …"));
    ASSERT_NE(exportItem, nullptr);
    EXPECT_FALSE(exportItem->isEnabled()) << "nothing selected";
    select({0});
    emit childNamed<QMenu>(*list, "contextMenu")->aboutToShow();
    EXPECT_TRUE(exportItem->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("Abgleich der Markierten mit dem Adressbuch beenden …"))->isEnabled());

    // Linking: one card, the button says so.
    prompts.inDialog(QStringLiteral("ClAddressBook"), [](QObject* w) {
        auto* box = qobject_cast<ClAddressBook*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->findChild<QPushButton*>(QStringLiteral("button"))->text(), QStringLiteral("Verknüpfen"));
        auto* view = box->findChild<QTableWidget*>(QStringLiteral("peoplePickerView"));
        EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
        // The picker shows the given name first. Searching by text keeps the test independent of
        // the order of the cards.
        for (int r = 0; r < view->rowCount(); ++r)
            if (view->item(r, 0)->text() == QStringLiteral("Änne Weiß")) view->selectRow(r);
        box->buttonPressed();
    });
    addressBookLink().linkWithPicker(p, 0);
    // The address keeps the UID of the chosen card, and its sync flag is set along with it.
    EXPECT_EQ(persAdrABID(p, 0), QStringLiteral("b2"));
    EXPECT_TRUE(persAdrHas(p, 0, KEY("PersSyncAB")));

    // The read-back from the menu says when the link is off on this machine.
    prompts.expectMessage();
    item(QStringLiteral("Mit dem Adressbuch abgleichen"))->trigger();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("in den Einstellungen an")));
}
