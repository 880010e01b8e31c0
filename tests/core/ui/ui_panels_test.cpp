/*
 * Checks the panels for opening files, saving a file and choosing folders against a scripted
 * prompter. A test first scripts the user's choice or a cancel, then calls the panel function, and
 * then reads the recorded request from prompts.panels. The folder travels through the preferences:
 * a panel starts in the one stored under its key and stores the folder of the new choice there.
 * The manual clock and the memory log make the activity time and the log lines checkable.
 */
#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"
#include "core/text/Localizable.h"
#include "core/ui/FilePanels.h"
#include "core/ui/RememberedFolder.h"
#include "core/units/Clock.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace {
using Kind = Prompter::PanelRequest::Kind;

class PanelTest : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        setClock(&clock);
        // log lives only as long as this test object, so the log that was set before is kept and
        // put back in TearDown.
        before_ = &systemLog();
        setSystemLog(&log);
        g.debug = 1;  // the panel lines are debug detail
    }
    void TearDown() override
    {
        setSystemLog(before_);
        GlobalsFixture::TearDown();
    }
    ManualClock clock;
    MemorySystemLog log;

private:
    SystemLog* before_ = nullptr;
};

TEST_F(PanelTest, OpenPanelStartsInRememberedFolderAndRemembersTheNewOne)
{
    prefSetObject(KEY("LastTextDirectory"), Value("/home/anna/Texte/"));
    clock.advanceMs(5000);
    // The choice has to be scripted first, because the panel call returns only when it has an
    // answer.
    prompts.choosePaths({"/home/anna/Briefe/a.txt", "/home/anna/Briefe/b.txt"});

    const QStringList files = openFilesPanel(KEY("LastTextDirectory"), "Text öffnen", {"txt", "rtf"});

    EXPECT_EQ(files, QStringList({"/home/anna/Briefe/a.txt", "/home/anna/Briefe/b.txt"}));
    ASSERT_EQ(prompts.panels.size(), 1u);
    const auto& r = prompts.panels[0];
    EXPECT_EQ(r.kind, Kind::OpenFiles);
    EXPECT_EQ(r.title, "Text öffnen");
    EXPECT_EQ(r.startFolder, "/home/anna/Texte/");
    EXPECT_EQ(r.types, QStringList({"txt", "rtf"}));
    EXPECT_TRUE(r.several);
    // What is stored is the folder of the chosen files with a slash at its end, not a file path.
    EXPECT_EQ(prefs.value(KEY("LastTextDirectory")).toText(), "/home/anna/Briefe/");
    // The manual clock moves only when told to, so the two values can be compared exactly.
    EXPECT_EQ(g.lastActivity_ms, clock.msClock());
    EXPECT_TRUE(log.lines.contains("2 Open OpenPanel"));
    EXPECT_TRUE(log.lines.contains("2 Close OpenPanel"));

    // The next panel of the same purpose starts where the last one ended.
    prompts.cancelPanel();
    EXPECT_TRUE(openFilesPanel(KEY("LastTextDirectory"), "Text öffnen", {}).isEmpty());
    // prompts.panels collects the requests of the whole test; index 1 is the panel that was just
    // cancelled.
    EXPECT_EQ(prompts.panels[1].startFolder, "/home/anna/Briefe/");

    // A path typed into the name field: the panel stayed in its folder, the file's own is remembered.
    prompts.choosePaths({"/tmp/demo/personen.csv"}, QStringLiteral("/home/anna/Briefe"));
    EXPECT_EQ(openFilesPanel(KEY("LastTextDirectory"), "Text öffnen", {}), QStringList({"/tmp/demo/personen.csv"}));
    EXPECT_EQ(prefs.value(KEY("LastTextDirectory")).toText(), "/tmp/demo/");
}

TEST_F(PanelTest, OpenPanelWithoutFolderLogsAndKeepsTheRememberedOne)
{
    prefSetObject(KEY("LastPDFDirectory"), Value("/srv/pdf/"));
    // The null second argument makes the panel report no folder of its own. The chosen file is
    // still returned, but the old folder stays stored and a log line records the case.
    prompts.choosePaths({"/tmp/x.pdf"}, QString());
    EXPECT_EQ(openFilesPanel(KEY("LastPDFDirectory"), "PDF", {"pdf"}), QStringList({"/tmp/x.pdf"}));
    EXPECT_EQ(prefs.value(KEY("LastPDFDirectory")).toText(), "/srv/pdf/");
    EXPECT_TRUE(log.lines.contains("16 openPanel: [op directoryURL] == NULL"));
}

TEST_F(PanelTest, CancelledPanelsGiveNothingAndLeaveTheFolder)
{
    prefSetObject(KEY("LastFolderDirectory"), Value("/data/"));
    clock.advanceMs(700);
    prompts.cancelPanel();
    // A null string marks the cancel for functions that return one path; the function that returns
    // several gives an empty list.
    EXPECT_TRUE(folderPanel(KEY("LastFolderDirectory"), "Ordner").isNull());
    EXPECT_EQ(g.lastActivity_ms, clock.msClock());  // cancelling is an action too
    prompts.cancelPanel();
    EXPECT_TRUE(saveFilePanel(KEY("LastFolderDirectory"), "Sichern", "a", "txt", QString()).isNull());
    prompts.cancelPanel();
    EXPECT_TRUE(folderPanelURLs(KEY("LastFolderDirectory"), "Ordner").isEmpty());
    EXPECT_EQ(prefs.value(KEY("LastFolderDirectory")).toText(), "/data/");
}

TEST_F(PanelTest, SavePanelUsesGivenStartFolderOverRememberedOne)
{
    prefSetObject(KEY("LastArtikelTabelleDirectory"), Value("/old/"));
    prompts.choosePaths({"/new/place/Tavo Tabelle.txt"});
    // The arguments after the title are the proposed name, two file types and the start folder.
    // The start folder given here beats the stored "/old/".
    const QString path = saveFilePanel(KEY("LastArtikelTabelleDirectory"), "Tabelle sichern", "Tavo Tabelle.1",
                                       "txt", "csv", "/start/");
    EXPECT_EQ(path, "/new/place/Tavo Tabelle.txt");
    const auto& r = prompts.panels.back();
    EXPECT_EQ(r.kind, Kind::SaveFile);
    EXPECT_EQ(r.startFolder, "/start/");
    // Dots stay: the name field takes them as they are.
    EXPECT_EQ(r.proposedName, "Tavo Tabelle.1");
    EXPECT_EQ(r.types, QStringList({"txt", "csv"}));
    EXPECT_TRUE(r.createFolders);
    EXPECT_EQ(prefs.value(KEY("LastArtikelTabelleDirectory")).toText(), "/new/place/");
    EXPECT_TRUE(log.lines.contains("2 Open SavePanel"));
    EXPECT_TRUE(log.lines.contains("2 Close SavePanel"));

    prompts.choosePaths({"/new/place/b.txt"});
    // Without a start folder the stored one is used again, which is now "/new/place/" from the
    // save before. The empty second type is left out of the type list.
    saveFilePanel(KEY("LastArtikelTabelleDirectory"), "Tabelle sichern", QString(), "txt", QString());
    EXPECT_EQ(prompts.panels.back().startFolder, "/new/place/");
    EXPECT_EQ(prompts.panels.back().types, QStringList({"txt"}));
}

TEST_F(PanelTest, FolderPanelsReturnFoldersWithSlashAndRememberThem)
{
    prompts.choosePaths({"/home/anna/Export"});
    EXPECT_EQ(folderPanel(KEY("LastFolderDirectory"), "Export-Ordner"), "/home/anna/Export/");
    const auto& r = prompts.panels.back();
    EXPECT_EQ(r.kind, Kind::ChooseFolders);
    EXPECT_FALSE(r.several);
    EXPECT_EQ(r.prompt, loc("Choose"));
    // Nothing has been stored under this key yet, so the panel gets no start folder.
    EXPECT_TRUE(r.startFolder.isEmpty());
    EXPECT_EQ(prefs.value(KEY("LastFolderDirectory")).toText(), "/home/anna/Export/");
    EXPECT_TRUE(log.lines.contains("2 Open FolderPanel"));

    prompts.choosePaths({"/a/b/", "/c"});
    // A slash is added only where it is missing: "/a/b/" stays as it is and "/c" becomes "/c/".
    EXPECT_EQ(folderPanelURLs(KEY("LastFolderDirectory"), "Ordner"), QStringList({"/a/b/", "/c/"}));
    EXPECT_TRUE(prompts.panels.back().several);
    EXPECT_EQ(prompts.panels.back().startFolder, "/home/anna/Export/");
    // With several folders chosen, the first one is remembered.
    EXPECT_EQ(prefs.value(KEY("LastFolderDirectory")).toText(), "/a/b/");
    EXPECT_TRUE(log.lines.contains("2 Close FolderPanelURL"));

    // Without a key nothing is remembered.
    prompts.choosePaths({"/x"});
    EXPECT_EQ(folderPanel(Key(), "Ordner"), "/x/");
    EXPECT_EQ(prefs.value(KEY("LastFolderDirectory")).toText(), "/a/b/");
}

TEST_F(PanelTest, RememberedFolderReadsOldForms)
{
    // A stored file URL is read as a plain path and gets its slash, while stored bytes give an
    // empty text.
    prefSetObject(KEY("A"), Value("file:///home/anna/Alt"));
    prefSetObject(KEY("B"), Value(QByteArray("bookmark")));
    EXPECT_EQ(rememberedFolder(KEY("A")), "/home/anna/Alt/");
    EXPECT_EQ(rememberedFolder(KEY("B")), "");
    EXPECT_EQ(rememberedFolder(KEY("Missing")), "");
    // Reading an absent folder must not create the preference.
    EXPECT_FALSE(prefHas(KEY("Missing")));
    // The root is not doubled to "//", and several slashes at the end shrink to one.
    EXPECT_EQ(folderPathWithSlash("/"), "/");
    EXPECT_EQ(folderPathWithSlash("/a//"), "/a/");
}
} // namespace
