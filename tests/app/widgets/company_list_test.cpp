/*
 * Drives the company list and its dialog for new companies through the company menu, and compares
 * the result in the menu, in companyState().mandantArray, in the stored defaults and on disk. What
 * is to happen in a dialog is queued with prompts.inDialog before the call that opens it, and the
 * handler of an inner dialog is queued from within the outer one's. The first test follows one
 * list through adding, renaming, switching and removing; the second repeats one addition with
 * different endings and looks at which folders remain.
 */
#include "app/widgets/ClMandant.h"
#include "app/widgets/ClMandantBox.h"
#include "app/widgets/InstallCompanyWindows.h"
#include "app/widgets/ProgramFixture.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/settings/MandantList.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Shots.h"
#include "core/state/CompanyState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class CompanyList : public ProgramFixture {
protected:
    QStringList menuCompanies() const
    {
        QStringList out;
        const QList<QAction*> items = clApp->mandantMenu->actions();
        // The last three items are not companies (one of them opens the list for editing). With
        // four items only index 0 passes, as 0 + 3 < 4; with three or fewer the result is empty. A
        // star marks the checked item, the current company.
        for (int i = 0; i + 3 < items.size(); ++i) out << items[i]->text() + (items[i]->isChecked() ? "*" : "");
        return out;
    }
    static int rowOf(ClMandantBox& box, const QString& name)
    {
        // Column 0 holds the name, column 1 the folder. The first match wins, and -1 means that no
        // row has the name.
        for (int r = 0; r < box.model()->rowCount(); ++r)
            if (box.model()->index(r, 0).data().toString() == name) return r;
        return -1;
    }
    QTemporaryDir shots;
};

TEST_F(CompanyList, NewCompaniesFromANameOrAFolderRenamedRemovedAndSwitchedTo)
{
    start();
    ASSERT_EQ(ended, 0);
    EXPECT_EQ(menuCompanies(), QStringList{"Standard*"});
    EXPECT_EQ(clApp->mandantMenu->title(), QStringLiteral("Mandant"));
    EXPECT_EQ(clApp->functionMenu->title(), QStringLiteral("Funktionen"));
    const QString existing = makeFolder("Archiv 2019");
    // Set while "Standard" is the current company, so that the switch to "Filiale Nord" further
    // down can show the owner carried over.
    prefSetObject(KEY("OwnerFirma"), Value(QStringLiteral("Muster GmbH")));

    prompts.inDialog("ClMandantBox", [&](QObject* w) {
        auto& box = *qobject_cast<ClMandantBox*>(w);
        EXPECT_EQ(box.shownToolbarItems(), (QStringList{"New", "Delete", "Font", "Color"}));
        // A name: the dialog refuses none, then makes the folder.
        prompts.inDialog("ClMandant", [&](QObject* d) {
            auto& dialog = *qobject_cast<ClMandant*>(d);
            // Queued before ok(), which shows the message about the empty name while it runs.
            prompts.expectMessage();
            dialog.ok();
            EXPECT_EQ(prompts.shown.back().text, QStringLiteral("\nName des Mandanten fehlt!"));
            EXPECT_TRUE(dialog.isVisible()) << "stays open";
            dialog.nameField->setText(QStringLiteral("Filiale Nord"));
            EXPECT_TRUE(saveShot(dialog.grab().toImage(), shots.path(), "company-dialog.png"));
            dialog.ok();
        });
        box.newEntry();
        // "Standard" and the new company; the next addition makes it three, and the cancelled one
        // leaves it at three.
        ASSERT_EQ(box.model()->rowCount(), 2);
        EXPECT_EQ(box.model()->index(1, 1).data().toString(), folder() + "Filiale Nord/");
        // An existing folder: its name is the company's unless one was typed.
        prompts.inDialog("ClMandant", [&](QObject* d) {
            prompts.choosePaths({existing});
            // No ok() follows: choosing the folder is enough to end the dialog and add the
            // company.
            qobject_cast<ClMandant*>(d)->chooseFolder();
        });
        box.newEntry();
        ASSERT_EQ(box.model()->rowCount(), 3);
        EXPECT_EQ(box.model()->index(2, 0).data().toString(), QStringLiteral("Archiv 2019"));
        // Cancelled: no company without a folder.
        prompts.inDialog("ClMandant", [](QObject* d) { qobject_cast<ClMandant*>(d)->cancel(); });
        box.newEntry();
        EXPECT_EQ(box.model()->rowCount(), 3);
        // Renamed in place; the folder is never typed.
        EXPECT_TRUE(box.model()->setData(box.model()->index(2, 0), QStringLiteral("Archiv"), Qt::EditRole));
        EXPECT_FALSE(box.model()->flags(box.model()->index(2, 1)) & Qt::ItemIsEditable);
        // The current company stays.
        box.markRow(rowOf(box, "Standard"), false);
        prompts.expectMessage();
        box.deleteEntry();
        EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Der aktuelle Mandant kann nicht gelöscht werden."));
        EXPECT_EQ(box.model()->rowCount(), 3);
        EXPECT_TRUE(saveShot(box.grab().toImage(), shots.path(), "company-list.png"));
        box.ok();
    });
    // The handler queued above runs inside this call, so the checks below see the list as box.ok()
    // left it.
    choose(clApp->mandantMenu, itemNamed(clApp->mandantMenu, "Mandanten bearbeiten …"));
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(menuCompanies(), (QStringList{"Standard*", "Filiale Nord", "Archiv"}));
    // With "Standard" alone the title was the plain "Mandant"; with three companies it names the
    // current one in angle brackets.
    EXPECT_EQ(clApp->mandantMenu->title(), QStringLiteral("<Standard>"));

    // Switched to the new one: it starts with the owner of the company it was made in.
    choose(clApp->mandantMenu, itemNamed(clApp->mandantMenu, "Filiale Nord"));
    EXPECT_EQ(companyState().dataPath, folder() + "Filiale Nord/");
    EXPECT_EQ(prefString(KEY("OwnerFirma")), QStringLiteral("Muster GmbH"));
    EXPECT_EQ(menuCompanies(), (QStringList{"Standard", "Filiale Nord*", "Archiv"}));
    EXPECT_EQ(clApp->mandantMenu->title(), QStringLiteral("<Filiale Nord>"));
    // The folder chosen is used itself; its owner is not taken over.
    choose(clApp->mandantMenu, itemNamed(clApp->mandantMenu, "Archiv"));
    // The rename changed the name in the list, not the folder: the company is called "Archiv" but
    // still lives in "Archiv 2019".
    EXPECT_EQ(companyState().dataPath, existing);
    EXPECT_EQ(prefString(KEY("OwnerFirma")), QString());

    // Removing one from the list leaves its folder.
    prompts.inDialog("ClMandantBox", [&](QObject* w) {
        auto& box = *qobject_cast<ClMandantBox*>(w);
        box.markRow(rowOf(box, "Filiale Nord"), false);
        const int companies = box.model()->rowCount();
        // Return presses the default button, here "Nicht löschen", so the row count stays as it
        // was; the second attempt answers "Löschen" and goes through.
        prompts.pressReturn();  // Return keeps it
        box.deleteEntry();
        EXPECT_EQ(prompts.shown.back().defaultButton(), QStringLiteral("Nicht löschen"));
        EXPECT_EQ(box.model()->rowCount(), companies);
        prompts.answer("Löschen");
        box.deleteEntry();
        EXPECT_EQ(prompts.shown.back().text,
                  QStringLiteral("Möchten Sie wirklich den Mandanten \"Filiale Nord\" aus der Liste löschen?\nDer "
                                 "Daten-Ordner bleibt erhalten."));
        box.ok();
    });
    choose(clApp->mandantMenu, itemNamed(clApp->mandantMenu, "Mandanten bearbeiten …"));
    EXPECT_EQ(menuCompanies(), (QStringList{"Standard", "Archiv*"}));
    EXPECT_TRUE(QFileInfo(folder() + "Filiale Nord/Personen").isFile());

    // Cancel gives the list back as it was.
    prompts.inDialog("ClMandantBox", [&](QObject* w) {
        auto& box = *qobject_cast<ClMandantBox*>(w);
        // "Standard" could not be deleted while it was current. Now "Archiv" is, so the deletion
        // goes through in the dialog and it takes cancel() to bring the row back.
        box.markRow(rowOf(box, "Standard"), false);
        prompts.answer("Löschen");
        box.deleteEntry();
        box.cancel();
    });
    choose(clApp->mandantMenu, itemNamed(clApp->mandantMenu, "Mandanten bearbeiten …"));
    EXPECT_EQ(companyState().mandantArray.size(), 2);
    // The stored names are read after the program has been asked to end and has agreed with 1.
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    EXPECT_EQ(defaults.values.value("MandantNameArray").toList(), (QVariantList{"Standard", "Archiv"}));
}

// A company added and not kept (the list closed with its close box or Cancel,
// or taken off the list again before OK) leaves no folder made for it behind;
// a folder that was there before, or that holds anything by then, stays.
TEST_F(CompanyList, ACompanyNotKeptTakesTheFolderMadeForItAlong)
{
    start();
    enum class End { CloseBox, Cancel, RemovedThenOk };
    // existedBefore makes the folder before the list opens; filled puts a file into it after the
    // dialog has made it. "Ost" stays although it is empty, because it was there first; "Mitte"
    // was made by the dialog but stays because of its file.
    const struct {
        const char* name;
        bool existedBefore;
        bool filled;
        End end;
        bool folderStays;
    } cases[] = {
        {"Nord", false, false, End::CloseBox, false},
        {"Süd", false, false, End::Cancel, false},
        {"West", false, false, End::RemovedThenOk, false},
        {"Ost", true, false, End::CloseBox, true},
        {"Mitte", false, true, End::CloseBox, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The names are UTF-8 and "Süd" is not plain ASCII, so reading it as Latin-1 would give
        // another folder name.
        const QString name = QString::fromUtf8(c.name);
        const QString path = folder() + name + "/";
        if (c.existedBefore) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        prompts.inDialog("ClMandantBox", [&](QObject* w) {
            auto& box = *qobject_cast<ClMandantBox*>(w);
            prompts.inDialog("ClMandant", [&](QObject* d) {
                auto& dialog = *qobject_cast<ClMandant*>(d);
                dialog.nameField->setText(name);
                dialog.ok();
            });
            box.newEntry();
            // Counts on a list that holds just "Standard" at the start, which the checks at the
            // end of each round confirm for the next one.
            ASSERT_EQ(box.model()->rowCount(), 2);
            // The folder exists as soon as the dialog is accepted, before the list itself is kept
            // or dropped.
            ASSERT_TRUE(QFileInfo(path).isDir());
            if (c.filled) {
                // The file object ends with this block and closes the file, so the note is on disk
                // before the list is closed.
                QFile note(path + "Notiz.txt");
                ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            }
            switch (c.end) {
            case End::CloseBox: box.close(); break;
            case End::Cancel: box.cancel(); break;
            case End::RemovedThenOk:
                // The new company is not the current one, so its deletion is offered and "Löschen"
                // confirms it; ok() then keeps a list without it.
                box.markRow(rowOf(box, name), false);
                prompts.answer("Löschen");
                box.deleteEntry();
                box.ok();
                break;
            }
            EXPECT_FALSE(box.isVisible());
        });
        choose(clApp->mandantMenu, itemNamed(clApp->mandantMenu, "Mandanten bearbeiten …"));
        EXPECT_TRUE(prompts.done());
        EXPECT_EQ(menuCompanies(), QStringList{"Standard*"});
        EXPECT_EQ(companyState().mandantArray.size(), 1);
        // A fresh QFileInfo looks at the disk again, so the answer does not come from the check
        // made while the list was open.
        EXPECT_EQ(QFileInfo(path).isDir(), c.folderStays);
    }
    // Checks the content as well as the folder: the note written in the "Mitte" round must have
    // survived.
    EXPECT_TRUE(QFileInfo(folder() + "Mitte/Notiz.txt").isFile());
    EXPECT_TRUE(QFileInfo(folder() + "Personen").isFile()) << "the company's own folder untouched";
}
