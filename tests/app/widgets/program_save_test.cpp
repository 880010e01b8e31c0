// "Speichern" in the program as it is wired: the settings and the data files
// are written by the copy beside the event loop and hold what was changed.
#include "app/widgets/ProgramFixture.h"

#include "core/access/PrefAccess.h"
#include "core/app/ClTavo.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/ListDescriptors.h"
#include "core/settings/PrefsArchive.h"
#include "core/shell/AppCommands.h"
#include "core/state/CompanyState.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

class ProgramSave : public ProgramFixture {};

TEST_F(ProgramSave, SpeichernLeavesTheSettingsToTheCopyAndTheFilesHoldTheChanges)
{
    start();
    ASSERT_EQ(ended, 0);
    Saver& saver = ClTavo::adr4c()->saver();
    EXPECT_TRUE(saver.settingsWrittenByCopy());
    const QString prefsPath = companyState().prefsPath;
    const QString people = companyState().dataPath + QStringLiteral("Personen");
    // The modification time is the evidence that the file was written. A missing file counts as
    // -1, a value no real file time takes here, so the comparison at the end holds for a first
    // write as well as for an overwrite.
    const qint64 peopleBefore = QFileInfo(people).exists() ? QFileInfo(people).lastModified().toMSecsSinceEpoch() : -1;
    prefSetBool(KEY("SpeichernTest"), true);
    // No list was really edited; raising the flags is what gives the save data files to write, and
    // the check that they are down again relies on it.
    for (const QString& flag : allDataChangeFlags()) changeFlags().setListChanged(flag, true);

    ASSERT_TRUE(appCommands().run(QStringLiteral("saveAll")));
    // The command returns while the writing may still be going on, so events are processed until
    // the saver is done. The limit of 30 seconds turns a save that never ends into a failure.
    QElapsedTimer t;
    t.start();
    while (saver.writing() && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(saver.writing());

    EXPECT_TRUE(prompts.shown.empty());
    // Read back from the disk, since the value in memory would be true without any save.
    const PrefsContents written = readPrefsContents(prefsPath);
    ASSERT_EQ(written.status, PrefsContents::Read) << written.why.toStdString();
    EXPECT_TRUE(written.prefs.value(KEY("SpeichernTest")).toBool());
    EXPECT_FALSE(changeFlags().anyChanged(allDataChangeFlags()));
    ASSERT_TRUE(QFileInfo::exists(people));
    EXPECT_NE(QFileInfo(people).lastModified().toMSecsSinceEpoch(), peopleBefore);
}
