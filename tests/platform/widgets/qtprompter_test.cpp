/*
 * Drives the prompter's real Qt dialogs: the file panel, a modal run and the question box. Each
 * call blocks in an event loop of its own, so the test sets a timer beforehand, and its callback
 * finds the open dialog, checks it and closes it. The answer returned by the blocked call is
 * checked afterwards.
 */
#include "platform/widgets/QtPrompter.h"
#include "support/Shots.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
using Request = Prompter::PanelRequest;

// Runs the real panel and hands the open dialog to `act`, which must close it.
Prompter::PanelAnswer runWith(const Request& r, std::function<void(QFileDialog*)> act)
{
    bool seen = false;
    // A timer of zero does not fire until an event loop runs, which here is the one of the panel
    // opened below.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        act(d);
    });
    QtPrompter p;
    Prompter::PanelAnswer a = p.panel(r);
    // Without this check, expectations inside act would go unnoticed when act never ran.
    EXPECT_TRUE(seen) << "no file dialog was shown";
    return a;
}

TEST(QtPrompterPanel, SavePanelIsSetUpAndCancels)
{
    QTemporaryDir dir;
    Request r;
    r.kind = Request::Kind::SaveFile;
    r.title = "Tabelle sichern";
    r.startFolder = dir.path();
    r.proposedName = "Tavo Tabelle";
    r.types = {"txt", "csv"};
    const auto a = runWith(r, [&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Tabelle sichern");
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        // Both types share one filter, and the first of them becomes the suffix added to a name
        // typed without one.
        EXPECT_EQ(d->nameFilters(), QStringList({"*.txt *.csv"}));
        EXPECT_EQ(d->defaultSuffix(), "txt");
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        EXPECT_FALSE(d->testOption(QFileDialog::ReadOnly));
        d->reject();
    });
    EXPECT_FALSE(a.accepted);
    EXPECT_TRUE(a.paths.isEmpty());
}

TEST(QtPrompterPanel, FolderPanelReturnsTheChosenFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Export"));
    const QString folder = QDir(dir.path()).canonicalPath() + "/Export";
    Request r;
    r.kind = Request::Kind::ChooseFolders;
    r.startFolder = dir.path();
    r.prompt = "Auswählen";
    r.several = true;
    const auto a = runWith(r, [&](QFileDialog* d) {
        EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(d->labelText(QFileDialog::Accept), "Auswählen");
        // Choosing several folders depends on the views inside the dialog, so each of them must
        // allow an extended selection.
        for (QAbstractItemView* v : d->findChildren<QAbstractItemView*>())
            EXPECT_EQ(v->selectionMode(), QAbstractItemView::ExtendedSelection);
        d->selectFile(folder);
        // accept is protected in QFileDialog but public in QDialog; being virtual, the call still
        // runs the file dialog's own version.
        static_cast<QDialog*>(d)->accept();  // the file dialog checks the choice
    });
    ASSERT_TRUE(a.accepted);
    ASSERT_EQ(a.paths.size(), 1);
    EXPECT_EQ(QDir(a.paths[0]).canonicalPath(), folder);
    EXPECT_FALSE(a.folder.isEmpty());
}
} // namespace

namespace {
// A window the prompter runs: it ends its run when told to, as a dialog's OK does.
class TimedRun : public ModalRun {
public:
    // The interface hands out a mutable pointer from a const method, hence the cast.
    QObject* modalWindow() const override { return const_cast<QWidget*>(&window); }
    QString modalName() const override { return QStringLiteral("TimedRun"); }
    void closeBox() override { endModal(); }
    QWidget window;
};
} // namespace

TEST(QtPrompterTest, AModalRunLastsUntilItsWindowEndsItAndTimersFireMeanwhile)
{
    TimedRun run;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (++ticks == 3) run.endModal();
    });
    tick.start(5);
    // The run must be begun before it is handed over; an ended run makes runModal return without
    // waiting.
    run.beginModal();
    QtPrompter p;
    p.runModal(run);
    // The third tick ends the run, and no fourth is counted before runModal returns.
    EXPECT_EQ(ticks, 3);
    // Ending the run does not hide the window; that is left to its owner.
    EXPECT_TRUE(run.window.isVisible());
    // A run that ended before it began returns at once.
    p.runModal(run);
    // The timer is still active, so an unchanged count shows that no events were handled in the
    // second call.
    EXPECT_EQ(ticks, 3);
}

// A destructive question whose safe answer is the default: the real box makes
// that button the default and Escape's, and Return answers it.
TEST(QtPrompterAsk, TheNamedDefaultTakesReturnAndTheDesktopPlacesTheButtonsByRole)
{
    // With 1 as both default and escape, either key answers 1. The cases with default 0 tell the
    // keys apart: Return gives 0, Escape gives 1.
    struct Case {
        int defaultIndex, escapeIndex;
        bool pressReturn;
        int want;
    } cases[] = {{1, 1, true, 1}, {1, 1, false, 1}, {0, 1, true, 0}, {0, 1, false, 1}};
    for (const Case& c : cases) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            const QStringList titles = {"Ja", "Nein"};
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), titles[c.defaultIndex]);
            EXPECT_EQ(box->escapeButton()->text(), titles[c.escapeIndex]);
            // "Nein" is the escape button in each case, so its reject role must not change when
            // the default moves to "Ja".
            for (QAbstractButton* b : box->buttons())
                EXPECT_EQ(box->buttonRole(b), b->text() == "Nein" ? QMessageBox::RejectRole : QMessageBox::AcceptRole)
                    << b->text().toStdString();
            if (c.defaultIndex == 1) {
                QTemporaryDir shots;
                EXPECT_TRUE(saveShot(box->grab().toImage(), shots.path(), "question-quit-without-saving.png"));
            }
            // The key goes to the box and not to a button, so the box itself has to find the one
            // that answers.
            QTest::keyClick(box, c.pressReturn ? Qt::Key_Return : Qt::Key_Escape);
        });
        QtPrompter p;
        const int answer = p.ask("Tavolin2", "Wirklich ohne Speichern beenden?", {"Ja", "Nein"}, c.defaultIndex,
                                 c.escapeIndex, Prompter::Style::Warning);
        EXPECT_TRUE(seen);
        EXPECT_EQ(answer, c.want) << c.defaultIndex << c.pressReturn;
    }
}
