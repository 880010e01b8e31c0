/*
 * Tests the person list's serial mails and serial letters against recording fakes, so no mail
 * program or document list is needed. The fixture registers the fakes, adds three persons and
 * shows them. Each test selects rows, queues the answers for the coming dialogs in prompts, and
 * then starts the run, because the dialogs open inside that call. Expanded mails end up in
 * mail.mails and letter names in letters.letters, while the notes are read back from the persons'
 * Info. The persons differ on purpose: anna has an address, bernd also has an Info text, and carla
 * has no address.
 */
#include "contacts/widgets/PersonListFixture.h"

#include "contacts/serial/SerialMails.h"
#include "contacts/widgets/ClEditMailText.h"
#include "contacts/widgets/ClMailTextListbox.h"
#include "core/neighbours/FormServices.h"
#include "framework/store/DictStore.h"
#include "support/KeptMail.h"
#include "support/Shots.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {
// Placeholders of the test: "<NAME>" is the person's first name line, "<NR>" its number.
class NamingForms : public InertFormServices {
public:
    // Remembers the person that later layoutLine calls expand for, so the context must be set
    // again before the next person's texts are laid out.
    void setRecordContext(const Dict& person, int64_t, int64_t) override { context = person; }
    RichText layoutLine(const RichText& text, int64_t, int64_t) override
    {
        // Works on the plain text, so the result carries no formatting of the input. For anna,
        // "Angebot Nr. <NR>" becomes "Angebot Nr. 1".
        QString t = text.text();
        t.replace(QStringLiteral("<NAME>"), persAdrName1Disp(context, 0));
        t.replace(QStringLiteral("<NR>"), dicString(context, KEY("Nr")));
        return RichText(t);
    }
    Dict context;
};

// The serial letters of the document list, as far as the person list sees them.
class LetterServices : public FakeListServices {
public:
    // Empty until a test sets entwurf, which is how the case without an Entwurf is played.
    std::optional<int64_t> frontEntwurf() override { return entwurf; }
    int64_t makeSerialLetters(int64_t at, const std::vector<Dict>& persons) override
    {
        // One entry for each call, whatever the number of persons, so a test can tell one run from
        // several; the names pile up in letters across calls.
        made.push_back(at);
        for (const Dict& p : persons) letters << persAdrName1Disp(p, 0);
        // Has to be read during the call, since the flag is down again once the list's
        // serienbrief() has returned.
        pendingWhileMade = persons_ && persons_->serienbrief;
        return int64_t(persons.size());
    }
    std::optional<int64_t> entwurf;
    std::vector<int64_t> made;
    QStringList letters;
    Persons* persons_ = nullptr;
    bool pendingWhileMade = false;
};
} // namespace

class SerialMails : public PersonListFixture {
protected:
    void SetUp() override
    {
        PersonListFixture::SetUp();
        setFormServices(&forms);
        setMailHandover(&mail);
        letters.persons_ = pers.get();
        setPersonListServices(&letters);
        // The part after "<" is shown first, so "Muster<Anna" reads "Anna Muster" in mails and
        // letters. The second argument is the number that <NR> expands to.
        anna = add("Muster<Anna", "1");
        persAdrSetString(anna, 0, KEY("E-Mail"), "anna@example.de");
        bernd = add("Beispiel<Bernd", "2");
        persAdrSetString(bernd, 0, KEY("E-Mail"), "bernd@example.de");
        dicSetString(bernd, KEY("Info"), "Messe 2026");
        carla = add("Carla AG", "3");
        for (Dict* p : {&anna, &bernd, &carla}) pers->store().setChanged(*p);
        showList();
    }
    // forms and mail are members of the fixture, so their registered pointers are cleared here,
    // before the fixture is destroyed and would leave them dangling.
    void TearDown() override
    {
        resetEditMailText();
        resetMailTextListbox();
        setMailHandover(nullptr);
        setFormServices(nullptr);
        PersonListFixture::TearDown();
    }
    // The context menu's item and its menu.
    QAction* item(const QString& title, QMenu** menu = nullptr) const
    {
        for (QMenu* m : list->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->text() == title) {
                    if (menu) *menu = m;
                    return a;
                }
        return nullptr;
    }
    // Tests ask for the row instead of writing it down, so they do not depend on how the list
    // sorts its persons.
    int rowOf(const Dict& p) const { return list->rowOf(p); }
    static QString info(const Dict& p) { return dicAttributedString(p, KEY("Info")).text(); }

    NamingForms forms;
    KeptMail mail;
    LetterServices letters;
    // The tests read Info through these after a run, so they must go on seeing what the list
    // writes to the stored persons.
    Dict anna, bernd, carla;
};

TEST_F(SerialMails, EachSelectedPersonGetsItsOwnMailAndANoteInItsInfo)
{
    // Marked bernd first, yet the mails are expected with anna first: the order of marking must
    // not matter.
    select({rowOf(bernd), rowOf(anna)});
    prompts.inDialogOf<ClEditMailText>([](ClEditMailText& d) {
        // A new template is proposed, numbered after the templates there are (none).
        EXPECT_EQ(d.nameField->text(), QStringLiteral("Name 1"));
        EXPECT_EQ(d.subjectField->text(), QStringLiteral("Betreff"));
        EXPECT_EQ(d.textView->toPlainText(), QStringLiteral("Text"));
        d.subjectField->setText(QStringLiteral("Angebot Nr. <NR> für <NAME>"));
        d.textView->setPlainText(QStringLiteral("Guten Tag <NAME>,\nanbei unser Angebot."));
        d.ok();
    });
    list->serienEmails();
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(mail.mails.size(), 2u);
    // In the rows' order, each expanded for its person.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yy"));
    struct Want {
        Dict person;
        const char *name, *address, *subject;
    };
    // Plain char strings holding UTF-8, hence fromUtf8 in the comparisons, which the "ü" in "für"
    // needs.
    const std::vector<Want> wants{{anna, "Anna Muster", "anna@example.de", "Angebot Nr. 1 für Anna Muster"},
                                  {bernd, "Bernd Beispiel", "bernd@example.de", "Angebot Nr. 2 für Bernd Beispiel"}};
    for (size_t i = 0; i < wants.size(); ++i) {
        const MailRequest& m = mail.mails[i];
        EXPECT_EQ(m.recipientName, QString::fromUtf8(wants[i].name));
        EXPECT_EQ(m.recipients, QString::fromUtf8(wants[i].address));
        EXPECT_EQ(m.subject, QString::fromUtf8(wants[i].subject));
        EXPECT_EQ(m.body, QStringLiteral("Guten Tag %1,\nanbei unser Angebot.").arg(QString::fromUtf8(wants[i].name)));
        EXPECT_TRUE(m.attachments.isEmpty());
        // Only the end is compared, because bernd's Info already had text before the note while
        // anna's was empty.
        EXPECT_TRUE(info(wants[i].person).endsWith(today + " Mail: " + QString::fromUtf8(wants[i].subject)))
            << info(wants[i].person).toStdString();
        // Either mark will do: the person's own or the one of the whole list.
        EXPECT_TRUE(dicBool(wants[i].person, KEY("Changed")) || pers->store().listChanged());
    }
    // The earlier text stays, and the note follows on a line of its own.
    EXPECT_EQ(info(bernd), "Messe 2026\n" + today + " Mail: Angebot Nr. 2 für Bernd Beispiel");
    EXPECT_TRUE(info(carla).isEmpty());
    // A template used with OK is not kept in the list.
    EXPECT_EQ(mailTextArray().size(), 0);
}

TEST_F(SerialMails, APersonWithoutAddressOrACancelledEditorSendsNothing)
{
    // One person without an address stops the whole run: anna has one and still gets neither mail
    // nor note. No editor is queued, as the message comes instead of it.
    select({rowOf(anna), rowOf(carla)});
    prompts.expectMessage();
    list->serienEmails();
    EXPECT_TRUE(prompts.done());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Carla AG"))) << prompts.shown.back().text.toStdString();
    EXPECT_GE(prompts.beeps, 1);
    EXPECT_TRUE(mail.mails.empty());
    EXPECT_TRUE(info(anna).isEmpty());

    select({rowOf(anna)});
    prompts.inDialogOf<ClEditMailText>([](ClEditMailText& d) { d.cancel(); });
    list->serienEmails();
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(mail.mails.empty());

    // A mail the mail program does not take ends the run: nothing is noted for it.
    select({rowOf(anna), rowOf(bernd)});
    // The fake still records the mail it refuses. One entry for two selected persons therefore
    // shows that the first was tried and the second never was.
    mail.takes = false;
    prompts.inDialogOf<ClEditMailText>([](ClEditMailText& d) { d.ok(); });
    list->serienEmails();
    EXPECT_EQ(mail.mails.size(), 1u);
    EXPECT_TRUE(info(anna).isEmpty());
}

TEST_F(SerialMails, TheEditorSavesChoosesAndInsertsTemplates)
{
    const QString file = dataFolder() + "Gruss.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Mit freundlichen Grüßen\nIhr Team");
    f.close();
    const QString rtf = dataFolder() + "Fuss.rtf";
    QFile r(rtf);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    // The font table must not show up as text; just "Telefon 030 1234" is expected from this file.
    r.write("{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Telefon 030 1234}");
    r.close();

    // A lambda called on the spot, so that the result can be const although the dialog's handler
    // has to be queued before the editor opens.
    const std::optional<Dict> used = [&] {
        std::optional<Dict> out;
        prompts.inDialogOf<ClEditMailText>([&](ClEditMailText& d) {
            d.nameField->setText(QStringLiteral("Neujahr"));
            d.subjectField->setText(QStringLiteral("Gutes neues Jahr, <NAME>"));
            d.textView->setPlainText(QStringLiteral("Hallo,\n"));
            // setPlainText leaves the cursor at the start, so it is moved to the end for the
            // file's text to follow "Hallo,".
            d.textView->moveCursor(QTextCursor::End);
            prompts.choosePaths({file});
            d.insertFile();
            d.textView->moveCursor(QTextCursor::End);
            prompts.choosePaths({rtf});
            d.insertFile();
            // Nothing is put between the two insertions: the text file ends without a line break,
            // so "Ihr Team" and "Telefon" touch.
            EXPECT_EQ(d.textView->toPlainText(), QStringLiteral("Hallo,\nMit freundlichen Grüßen\nIhr TeamTelefon 030 1234"));
            prompts.choosePaths({dataFolder() + "fehlt.txt"});
            prompts.expectMessage();
            d.insertFile();
            EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("fehlt.txt")));

            // Saved as a template from the popup: in the list and in the popup, between its first item and its commands.
            const auto choose = [&d](const QString& title) {
                // findText gives -1 for a missing title; the ASSERT then leaves this lambda only,
                // not the test.
                const int i = d.mailtextPopup->findText(title);
                ASSERT_GE(i, 0) << title.toStdString();
                d.mailtextPopup->setCurrentIndex(i);
                // setCurrentIndex does not emit activated, which Qt keeps for a choice by the
                // user, so the signal is sent by hand.
                emit d.mailtextPopup->activated(i);
            };
            choose(QStringLiteral("Als neue Vorlage sichern"));
            ASSERT_EQ(mailTextArray().size(), 1);
            EXPECT_EQ(d.mailtextPopup->itemText(1), QStringLiteral("Neujahr"));
            // The first item, the one saved template and four entries after it make 6.
            EXPECT_EQ(d.mailtextPopup->count(), 1 + 1 + 4);
            const Dict saved = mailTextArray().at(0).toDict();
            EXPECT_NE(dicLong(saved, KEY("Link")), 0);
            EXPECT_TRUE(dicBool(saved, KEY("Changed"))) << "a template travels to the other machines";

            // Another text, then the saved one chosen again: a copy of it, the list untouched.
            d.subjectField->setText(QStringLiteral("Anderes"));
            choose(QStringLiteral("Neujahr"));
            EXPECT_EQ(d.subjectField->text(), QStringLiteral("Gutes neues Jahr, <NAME>"));
            EXPECT_EQ(d.mailtextPopup->currentText(), QStringLiteral("Neujahr"));
            // Typed after the template was chosen, this must reach the result of the editor but
            // not the stored template, which keeps "Gutes neues Jahr".
            d.subjectField->setText(QStringLiteral("Frohes neues Jahr, <NAME>"));
            EXPECT_EQ(dicString(mailTextArray().at(0).toDict(), KEY("EmailSubject")),
                      QStringLiteral("Gutes neues Jahr, <NAME>"));

            EXPECT_LE(d.width(), 1366);
            EXPECT_LE(d.height(), 768);
            EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("serial-mail-editor.png")));
            d.ok();
        });
        out = editMailText()->openMailText(mailTextArray());
        return out;
    }();
    EXPECT_TRUE(prompts.done());
    ASSERT_TRUE(used);
    EXPECT_EQ(dicString(*used, KEY("EmailSubject")), QStringLiteral("Frohes neues Jahr, <NAME>"));

    // The next editor proposes "Name 2" and lists the saved template; its pick list deletes it softly.
    prompts.inDialogOf<ClEditMailText>([&](ClEditMailText& d) {
        // The number comes from the count of templates, not from their names: one template called
        // "Neujahr" is enough to give "Name 2".
        EXPECT_EQ(d.nameField->text(), QStringLiteral("Name 2"));
        // Queued from within the editor's handler, because the pick list opens while the editor is
        // still up.
        prompts.inDialogOf<ClMailTextListbox>([](ClMailTextListbox& box) {
            box.markRow(0, false);
            box.deleteEntry();
            box.ok();
        });
        prompts.answer(QStringLiteral("Ja"));
        d.editListeMailText();
        // Down from 6 to 5 entries as soon as the pick list closes, though the editor itself is
        // still open.
        EXPECT_EQ(d.mailtextPopup->count(), 1 + 4) << "a deleted template is not offered";
        d.cancel();
    });
    // A cancelled editor returns an empty optional. The deleted template is still in the array
    // afterwards, carrying "Deleted".
    EXPECT_FALSE(editMailText()->openMailText(mailTextArray()));
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(mailTextArray().size(), 1);
    EXPECT_TRUE(dicBool(mailTextArray().at(0).toDict(), KEY("Deleted")));
}

TEST_F(SerialMails, SerialLettersNeedAnEntwurfAndGoInDisplayOrder)
{
    for (const char* title : {"Serienbriefe/-rechnungen erstellen …", "Serien-E-Mails senden …"}) {
        QMenu* menu = nullptr;
        QAction* a = item(QString::fromUtf8(title), &menu);
        ASSERT_NE(a, nullptr) << title;
        list->unmarkAllRows();
        // The items are enabled or disabled on this signal, so it is sent after each change of the
        // selection, without opening the menu.
        emit menu->aboutToShow();
        EXPECT_FALSE(a->isEnabled()) << "nothing selected: " << title;
        select({0});
        emit menu->aboutToShow();
        EXPECT_TRUE(a->isEnabled()) << title;
    }

    // Without an Entwurf the run ends in a message, before any question about the number of
    // letters.
    select({rowOf(carla), rowOf(anna), rowOf(bernd)});
    prompts.expectMessage();
    list->serienbrief();
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Entwurf")));
    EXPECT_TRUE(letters.made.empty());

    // From here on the run gets as far as its question. Cancelling must leave made empty, so the
    // later single 7 can only come from the confirmed run.
    letters.entwurf = 7;
    prompts.answer(QStringLiteral("Abbrechen"));
    list->serienbrief();
    EXPECT_TRUE(letters.made.empty());
    const auto& asked = prompts.shown.back();
    EXPECT_EQ(asked.text.trimmed(), QStringLiteral("3 Serienbriefe/-rechnungen erstellen?"));
    EXPECT_EQ(asked.defaultButton(), QStringLiteral("Erstellen"));
    EXPECT_EQ(asked.escapeButton(), QStringLiteral("Abbrechen"));

    prompts.answer(QStringLiteral("Erstellen"));
    list->serienbrief();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(letters.made, std::vector<int64_t>{7});
    EXPECT_EQ(letters.letters, names()) << "the list's order, not the order of marking";
    EXPECT_TRUE(letters.pendingWhileMade);
    EXPECT_FALSE(pers->serienbrief);
}
