#pragma once
#include "core/units/Clock.h"
#include "core/values/Values.h"
#include "platform/DiagnosticSwitches.h"
#include "support/FakeKeychain.h"
#include "platform/Prompter.h"
#include "platform/SystemLog.h"
#include "platform/Workspace.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Answers prompts from a script; any prompt not scripted fails the test.
class ScriptedPrompter : public Prompter {
public:
    struct Prompt {
        QString title, text;
        QStringList buttons;
        int defaultIndex = -1, escapeIndex = -1;
        Style style = Style::Information;
        // The titles of the buttons Return and Escape choose.
        QString defaultButton() const { return buttons.value(defaultIndex); }
        QString escapeButton() const { return buttons.value(escapeIndex); }
    };
    // Expect a question and answer it with the button of that title.
    void answer(const QString& buttonTitle) { answers_.push_back(buttonTitle); }
    // Expect a question and press Return or Escape.
    void pressReturn() { answers_.push_back(QStringLiteral("\x01return")); }
    void pressEscape() { answers_.push_back(QStringLiteral("\x01escape")); }
    void expectMessage() { messagesAllowed_++; }
    // Expect a panel and choose these paths. The panel reports `folder` as the
    // folder it showed; without one, the folder holding the first path.
    void choosePaths(const QStringList& paths, std::optional<QString> folder = std::nullopt);
    void cancelPanel() { panelAnswers_.push_back({}); }
    // Expect a password entry and type this (nullopt: cancel).
    void enterPassword(std::optional<QString> pw) { passwords_.push_back(std::move(pw)); }
    // Expect a modal dialog or list of that class (empty: any) and act in its
    // window: fill its fields, press a button. While the run goes on (a
    // dialog that steps to its next record) the next step acts in it; a run
    // that no step ends is ended by its close box and fails the test.
    using DialogStep = std::function<void(QObject* window)>;
    void inDialog(const QString& name, DialogStep step) { dialogSteps_.push_back({name, std::move(step)}); }
    // The same for a window of class W (a QObject), named by its class; the step gets it as W.
    template <class W>
    void inDialogOf(std::function<void(W&)> step)
    {
        inDialog(QString::fromLatin1(W::staticMetaObject.className()), [step = std::move(step)](QObject* window) {
            auto* w = qobject_cast<W*>(window);
            ASSERT_NE(w, nullptr);
            step(*w);
        });
    }

    void beep() override { ++beeps; }
    void message(const QString& title, const QString& text, Style style) override;
    int ask(const QString& title, const QString& text, const QStringList& buttons, int defaultIndex,
            int escapeIndex, Style style) override;
    PanelAnswer panel(const PanelRequest& request) override;
    std::optional<QString> password(const QString& title, const QString& prompt) override;
    void runModal(ModalRun& run) override;
    bool done() const
    {
        return answers_.empty() && messagesAllowed_ == 0 && panelAnswers_.empty() && passwords_.empty()
            && dialogSteps_.empty();
    }

    std::vector<Prompt> shown;
    std::vector<PanelRequest> panels;  // every panel shown, in order
    QStringList dialogs;               // every modal run, by name, in order
    int beeps = 0;

private:
    std::deque<QString> answers_;
    int messagesAllowed_ = 0;
    std::deque<PanelAnswer> panelAnswers_;
    std::deque<std::optional<QString>> passwords_;
    struct ScriptedStep {
        QString name;
        DialogStep step;
    };
    std::deque<ScriptedStep> dialogSteps_;
};

class MemorySystemLog : public SystemLog {
public:
    void write(int level, const QString& text) override { lines.append(QStringLiteral("%1 %2").arg(level).arg(text)); }
    QStringList lines;
};

class FakeSwitches : public DiagnosticSwitches {
public:
    bool value(const QString& key) override { return values.value(key, false); }
    QMap<QString, bool> values;
};

class FakeWorkspace : public Workspace {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// Installs quiet fakes for the whole run: no syslog spam, no shared switch file,
// no desktop; each test that needs a prompter installs its own.
class TestEnvironment : public testing::Environment {
public:
    void SetUp() override;
    MemorySystemLog log;
    FakeSwitches switches;
    FakeWorkspace workspace;
    FakeKeychain keychain;  // no test reaches the desktop's secret service
};

// A calendar that shows one day, from its noon on, while the monotonic clocks
// run as those of the base clock: for tests where "today" must be a certain
// day and waiting must still work.
class DayClock : public Clock {
public:
    DayClock(const QDate& day, Clock& base) : base_(&base) { setDay(day); }
    void setDay(const QDate& day)
    {
        noon_ = QDateTime(day, QTime(12, 0));
        since_ms_ = base_->msClock();
    }
    int64_t msClock() override { return base_->msClock(); }
    int64_t usClock() override { return base_->usClock(); }
    QDateTime now() override { return noon_.addMSecs(base_->msClock() - since_ms_); }

private:
    Clock* base_;
    QDateTime noon_;
    int64_t since_ms_ = 0;
};

// Resets the global state between tests and gives a temporary data folder.
class GlobalsFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString dataFolder() const { return dir_->path() + QLatin1Char('/'); }
    // Today is that day for the program clock: a DayClock over the system's
    // clocks. A test with a ManualClock of its own moves that one instead.
    void setToday(const QDate& day);

    // The situation of the open company (companyState()).
    // Its data folder (ending in "/"); with `withPrefs` also its "Preferences" file there.
    void useDataFolder(const QString& folder, bool withPrefs = false);
    void setCompanyStarted(bool started);  // the start has ended: the tick works
    void setReadOnly(bool readOnly);       // its data are not saved
    void setNoWrite(bool noWrite);         // its folder takes no new files
    void setLastSave(int64_t localSeconds);
    void setOpenCompanyLink(int64_t link);
    void setCompanies(const Array& companies);  // the machine's company list ({"Path", "Name", "Link"})
    // The situation of the synchronisation (syncState()).
    void setSyncedSinceSave(bool synced);
    void setSyncNow(bool now);
    void setSleeping(bool sleeping);
    void setLastSyncActivity(int64_t localSeconds);
    void setMaxBlocks(int64_t blocks);
    void setConnections(const Array& rows);  // as the sync reports them
    void setSyncId(int64_t id);              // this run's identity toward the other machines

    ScriptedPrompter prompts;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<DayClock> today_;
};
