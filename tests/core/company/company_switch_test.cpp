/*
 * Runs the whole program through starts and company switches, and checks that each company keeps
 * its own records, settings and folder lock. A test calls start() first, adds companies inside the
 * current company's folder with addCompany(), and moves between them with changeMandant(). The
 * results are read from companyState(), the preferences and the module dictionaries. A switch
 * replaces all three, so the same lookup before and after it speaks of different companies. Each
 * test ends by requiring that the program agrees to terminate.
 */
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/company/CompanyList.h"
#include "core/company/LockFile.h"
#include "core/files/AtomicWrite.h"
#include "core/modules/ChangeFlags.h"
#include "core/settings/MandantList.h"
#include "support/ProgramStartFixture.h"
#include "core/state/CompanyState.h"

#include <QFileInfo>
#include <gtest/gtest.h>

// Several companies: the list in the user defaults, a second company made
// in the first one's folder, switches there and back.
class CompanySwitch : public ProgramStartFixture {
protected:
    // Looked up afresh on each call, so that after a switch it gives the records of the company
    // now open.
    Dict root(const char* module) { return ClTavo::adr4c()->modules().module(module)->rootDictionary(); }
    // What the company list and its dialog do for a new company.
    int64_t addCompany(const QString& name)
    {
        Dict entry;
        const int64_t link = newMandantLink();
        dicSetLong(entry, KEY("Link"), link);
        // The entry joins the list with nothing but its link; addMandant() below gets the same
        // entry together with its path and name.
        companyState().mandantArray.append(entry);
        QString message;
        const QString path = newCompanyFolder(name, &message);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // After a failure the rest still runs.
        EXPECT_FALSE(path.isEmpty()) << message.toStdString();
        // The owner names are bound to this link and not to whichever company is opened next.
        // OwnerNamesReachOnlyTheNewCompany depends on that.
        takeOverOwnerNames(link);
        addMandant(entry, path, name);
        return link;
    }
    // Something of this company's own in its persons' file.
    void writeMark(const QString& text)
    {
        // The local Dict shares its contents with the module, so setting a key here changes the
        // module's own records.
        Dict r = root("Person");
        dicSetString(r, KEY("TestMark"), text);
        // The dictionary was written to directly, so the change is flagged by hand. The
        // failed-save test looks at this same flag afterwards.
        changeFlags().setListChanged("Person", true);
    }
    bool heldByUs(const QString& path)
    {
        // Takes the lock on trial: a negative result means that it is held already, even if by
        // this same process. A lock that the trial wins is given back at once, or the probe itself
        // would keep the folder locked.
        int fd = takeLockFile(path);
        if (fd >= 0) releaseLockFile(fd);
        return fd < 0;
    }
};

TEST_F(CompanySwitch, SecondCompanyThereAndBackEachWithItsOwnData)
{
    start();
    const QString first = folder();
    // Companies are addressed by link. This one is noted now because mandantLink changes with the
    // switch, and it is needed to come back.
    const int64_t firstLink = companyState().mandantLink;
    // Set before the second company is made, so that there is an owner for it to take over.
    prefSetObject(KEY("OwnerFirma"), Value(QStringLiteral("Erste GmbH")));
    writeMark(QStringLiteral("erste"));
    EXPECT_EQ(companyMenuTitle(), QStringLiteral("Mandant"));

    const int64_t second = addCompany(QStringLiteral("Zweite / Filiale"));
    // The slash becomes a dash in the folder name only: "Zweite / Filiale" gives the folder
    // "Zweite - Filiale", while the menu keeps the name as typed.
    const QString secondPath = first + "Zweite - Filiale/";
    EXPECT_TRUE(QFileInfo(secondPath).isDir()) << "one folder inside the first company's, the slash gone";
    // With a single company the title was the plain "Mandant". From two on it shows the current
    // company in angle brackets, here the first one, which was never given a name.
    EXPECT_EQ(companyMenuTitle(), QStringLiteral("<Standard>"));
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(companyMenuItems().size(), 2);
    EXPECT_TRUE(companyMenuItems()[0].current);
    EXPECT_EQ(companyMenuItems()[1].title, QStringLiteral("Zweite / Filiale"));

    ClTavo::adr4c()->changeMandant(second);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(companyState().mandantLink, second);
    EXPECT_EQ(companyState().dataPath, secondPath);
    EXPECT_EQ(companyState().timerOn, 1);
    EXPECT_TRUE(QFileInfo(secondPath + "Personen").isFile()) << "started like any new data folder";
    EXPECT_FALSE(heldByUs(first)) << "the first company's lock was given back";
    EXPECT_TRUE(heldByUs(secondPath));
    EXPECT_EQ(prefString(KEY("OwnerFirma")), QStringLiteral("Erste GmbH")) << "the new company takes the owner over";
    EXPECT_EQ(dicString(root("Person"), KEY("TestMark")), QString()) << "its own, empty data";
    EXPECT_EQ(companyMenuTitle(), QStringLiteral("<Zweite / Filiale>"));
    // From here on both companies have a different owner and a different mark, so a mix-up in
    // either direction would show.
    prefSetObject(KEY("OwnerFirma"), Value(QStringLiteral("Zweite KG")));
    writeMark(QStringLiteral("zweite"));

    // The list is the machine's: in the user defaults, in list order.
    const QVariantList links = defaults.values.value("MandantLinkArray").toList();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].toLongLong(), firstLink);
    EXPECT_EQ(links[1].toLongLong(), second);
    EXPECT_EQ(defaults.values.value("MandantNameArray").toList()[1].toString(), QStringLiteral("Zweite / Filiale"));

    // No test line saves anything between these switches. Each value found again was therefore
    // written by changeMandant() when it left that company.
    ClTavo::adr4c()->changeMandant(firstLink);
    EXPECT_EQ(companyState().dataPath, first);
    EXPECT_EQ(dicString(root("Person"), KEY("TestMark")), QStringLiteral("erste"));
    EXPECT_EQ(prefString(KEY("OwnerFirma")), QStringLiteral("Erste GmbH"));
    ClTavo::adr4c()->changeMandant(second);
    EXPECT_EQ(dicString(root("Person"), KEY("TestMark")), QStringLiteral("zweite")) << "saved at the switch";
    EXPECT_EQ(prefString(KEY("OwnerFirma")), QStringLiteral("Zweite KG"));

    // A new program run finds both, and starts the first of the list.
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    start();
    EXPECT_EQ(companyState().mandantArray.size(), 2);
    // The last run ended with the second company open, so this start goes by the order of the list
    // and not by the company used last.
    EXPECT_EQ(companyState().dataPath, first);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanySwitch, AFailedSaveStopsTheSwitchAndKeepsTheLock)
{
    start();
    const int64_t firstLink = companyState().mandantLink;
    const int64_t second = addCompany(QStringLiteral("Zweite"));
    writeMark(QStringLiteral("ungesichert"));
    // Reports a full disk once the temporary file for "Personen" is written; 0 lets every other
    // step go on. The hook is set after addCompany(), so making the new company is not disturbed.
    setAtomicWriteHookForTest([](const QString& path, AtomicWriteStep s) {
        return s == AtomicWriteStep::TempWritten && QFileInfo(path).fileName() == "Personen" ? ENOSPC : 0;
    });
    // Announced beforehand, because the message appears while changeMandant() is still running.
    prompts.expectMessage();
    ClTavo::adr4c()->changeMandant(second);
    // The hook is global. It has to go before the program ends below, or the save of the persons
    // that are still flagged as changed would fail again.
    setAtomicWriteHookForTest(nullptr);
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(companyState().mandantLink, firstLink) << "the current company stays open";
    EXPECT_EQ(companyState().dataPath, folder());
    EXPECT_EQ(companyState().readOnly, 0);
    EXPECT_TRUE(heldByUs(folder())) << "its lock is still held";
    EXPECT_TRUE(changeFlags().listChanged("Person")) << "the changes are still to be saved";
    EXPECT_EQ(dicString(root("Person"), KEY("TestMark")), QStringLiteral("ungesichert"));
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanySwitch, WithMasterTheChangesCanBeDroppedAndTheNewCompanyStaysListed)
{
    start();
    const int64_t firstLink = companyState().mandantLink;
    writeMark(QStringLiteral("gesichert"));
    // Puts "gesichert" on disk, so that there is a known state to find after the later mark is
    // dropped. The result false means that the save went well.
    ASSERT_FALSE(ClTavo::adr4c()->saveAllFiles(false));
    const int64_t second = addCompany(QStringLiteral("Zweite"));
    writeMark(QStringLiteral("verworfen"));
    // With this set, the switch asks whether to save. The switches of the first test went through
    // without that question.
    g.master = 1;
    prompts.answer("Nicht sichern");
    ClTavo::adr4c()->changeMandant(second);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Daten des aktuellen Mandanten sichern?"));
    EXPECT_EQ(companyState().mandantLink, second);
    EXPECT_EQ(companyState().readOnly, 0) << "the next company starts normally";
    EXPECT_EQ(defaults.values.value("MandantLinkArray").toList().size(), 2)
        << "the company list is kept though the company's data were not saved";
    // The question comes at this switch too, so it needs an answer of its own.
    prompts.answer("Sichern");
    ClTavo::adr4c()->changeMandant(firstLink);
    // Neither empty nor "verworfen": the first company comes back as it was last saved.
    EXPECT_EQ(dicString(root("Person"), KEY("TestMark")), QStringLiteral("gesichert"));
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanySwitch, OwnerNamesReachOnlyTheNewCompany)
{
    start();
    prefSetObject(KEY("OwnerFirma"), Value(QStringLiteral("Erste GmbH")));
    const int64_t firstLink = companyState().mandantLink;
    const int64_t older = addCompany(QStringLiteral("Ältere"));
    ClTavo::adr4c()->changeMandant(older);
    prefSetObject(KEY("OwnerFirma"), Value(QStringLiteral("Ältere AG")));
    ClTavo::adr4c()->changeMandant(firstLink);
    // A new company is made, but the user goes to the older one first.
    const int64_t fresh = addCompany(QStringLiteral("Neue"));
    ClTavo::adr4c()->changeMandant(older);
    EXPECT_EQ(prefString(KEY("OwnerFirma")), QStringLiteral("Ältere AG")) << "not overwritten";
    // Opened from the older company, whose owner is "Ältere AG", yet it gets "Erste GmbH": the
    // owner of the company that was open when it was made.
    ClTavo::adr4c()->changeMandant(fresh);
    EXPECT_EQ(prefString(KEY("OwnerFirma")), QStringLiteral("Erste GmbH"));
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanySwitch, NewCompanyFoldersAreOneFolderOfTheirOwn)
{
    start();
    // Blanks alone count as no name, and "anhänge" is refused although the folder is spelt
    // "Anhänge", so upper and lower case do not matter.
    struct Case {
        const char* name;
        const char* message;  // empty: accepted
    } cases[] = {
        {"", "||Name des Mandanten fehlt!"},
        {"   ", "||Name des Mandanten fehlt!"},
        {"PDFs", "„PDFs“ ist ein Ordner der Daten des aktuellen Mandanten.|Bitte wählen Sie einen anderen Namen."},
        {"anhänge", "„anhänge“ ist ein Ordner der Daten des aktuellen Mandanten.|Bitte wählen Sie einen anderen Namen."},
        {"..", "Aus dem Namen „..“ kann kein Ordnername werden."},
        {"../Fremd", ""},
        {"Müller & Co.", ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so that the text of an earlier refusal cannot be taken for
        // this case's message.
        QString message;
        const QString path = newCompanyFolder(QString::fromUtf8(c.name), &message);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
        // Path and message exclude each other: a refused name gives a text and no path, an
        // accepted one a path and no text.
        EXPECT_EQ(path.isEmpty(), *c.message != 0) << c.name;
        if (!path.isEmpty()) { EXPECT_TRUE(path.startsWith(folder())) << path.toStdString(); }
    }
    // "../Fremd" loses its leading dots and its slash becomes a dash, which leaves "-Fremd" inside
    // the data folder.
    EXPECT_TRUE(QFileInfo(folder() + "-Fremd").isDir()) << "no way out of the data folder";
    // A folder that is a company already is refused.
    const int64_t link = addCompany(QStringLiteral("Filiale"));
    QString message;
    // The same name went through a moment ago in addCompany(). It is refused now because the
    // folder belongs to a listed company.
    EXPECT_TRUE(newCompanyFolder(QStringLiteral("Filiale"), &message).isEmpty());
    EXPECT_EQ(message, QStringLiteral("Der Ordner „Filiale“ gehört schon zum Mandanten „Filiale“."));
    // The current company's own data folder cannot be added a second time either.
    EXPECT_FALSE(mayAddCompanyFolder(folder(), &message));

    // The current company cannot leave the list; another one can.
    prompts.expectMessage();
    EXPECT_FALSE(mayRemoveCompany(companyState().mandantLink));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Der aktuelle Mandant kann nicht gelöscht werden."));
    EXPECT_TRUE(mayRemoveCompany(link));
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}
