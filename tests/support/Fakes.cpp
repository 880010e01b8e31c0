/*
 * Plays the user for code under test and sets up the global state around each test.
 * ScriptedPrompter records a prompt first, then takes the next entry scripted for its kind; with
 * none left it fails the test but still returns, so the calling code runs on. GlobalsFixture
 * installs that prompter over fresh globals, and its teardown checks through done() that the
 * script was used up. Its setters write straight into companyState() and syncState().
 */
#include "support/Fakes.h"

#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/state/SyncState.h"
#include "core/app/InitGlobals.h"
#include "core/messages/Protocol.h"
#include "core/units/Clock.h"

#include <QFileInfo>

void ScriptedPrompter::message(const QString& title, const QString& text, Style style)
{
    shown.push_back({title, text, {QStringLiteral("OK")}, 0, 0, style});
    // An allowance, not a queue: two expectMessage() calls let two boxes pass, whatever their
    // text.
    if (messagesAllowed_ == 0) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
        return;
    }
    --messagesAllowed_;
}

int ScriptedPrompter::ask(const QString& title, const QString& text, const QStringList& buttons,
                          int defaultIndex, int escapeIndex, Style style)
{
    shown.push_back({title, text, buttons, defaultIndex, escapeIndex, style});
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return escapeIndex;
    }
    QString a = answers_.front();
    answers_.pop_front();
    // A control character in front keeps these two marks apart from ordinary button titles; they
    // give back the caller's own index.
    if (a == QLatin1String("\x01return")) return defaultIndex;
    if (a == QLatin1String("\x01escape")) return escapeIndex;
    // The title must match exactly: with "Save" and "Cancel", the answer "Cancel" gives 1, while
    // an unknown title fails the test and counts as Escape.
    int i = int(buttons.indexOf(a));
    if (i < 0) ADD_FAILURE() << "no button " << a.toStdString() << " in question: " << text.toStdString();
    return i < 0 ? escapeIndex : i;
}

void ScriptedPrompter::choosePaths(const QStringList& paths, std::optional<QString> folder)
{
    PanelAnswer a;
    a.accepted = true;
    a.paths = paths;
    // A given folder wins even when empty; otherwise "/a/b.txt" as first path reports "/a".
    if (folder) a.folder = *folder;
    else if (!paths.isEmpty()) a.folder = QFileInfo(paths.first()).absolutePath();
    panelAnswers_.push_back(a);
}

Prompter::PanelAnswer ScriptedPrompter::panel(const PanelRequest& request)
{
    panels.push_back(request);
    if (panelAnswers_.empty()) {
        ADD_FAILURE() << "unexpected panel: " << request.title.toStdString();
        return {};
    }
    PanelAnswer a = panelAnswers_.front();
    panelAnswers_.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompter::password(const QString& title, const QString& prompt)
{
    // No buttons here, so both indexes are -1 and the button titles read back empty.
    shown.push_back({title, prompt, {}, -1, -1});
    if (passwords_.empty()) {
        ADD_FAILURE() << "unexpected password entry: " << prompt.toStdString();
        return std::nullopt;
    }
    // The inner optional separates a cancel (nullopt) from an empty password, which is still
    // returned as entered.
    const bool given = passwords_.front().has_value();
    const QString pw = passwords_.front().value_or(QString());
    passwords_.pop_front();
    if (!given) return std::nullopt;
    return pw;
}

void ScriptedPrompter::runModal(ModalRun& run)
{
    dialogs.append(run.modalName());
    while (!run.modalEnded()) {
        if (dialogSteps_.empty()) {
            ADD_FAILURE() << "unexpected modal dialog: " << run.modalName().toStdString();
            run.closeBox();
            return;  // whatever the close box did, the test goes on
        }
        // Off the queue before it runs, so that a modal run opened inside the step finds the
        // following step in front.
        ScriptedStep s = std::move(dialogSteps_.front());
        dialogSteps_.pop_front();
        if (!s.name.isEmpty() && s.name != run.modalName())
            ADD_FAILURE() << "dialog " << run.modalName().toStdString() << " where the script expected "
                          << s.name.toStdString();
        s.step(run.modalWindow());
    }
}

void TestEnvironment::SetUp()
{
    setSystemLog(&log);
    setDiagnosticSwitches(&switches);
    setWorkspace(&workspace);
    setKeychain(&keychain);
}

void GlobalsFixture::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    closeProtocol();
    setClock(nullptr);
    initGlobals();
    prefs = Dict();
    tavo = TavoSettings();
    setPrompter(&prompts);
}

void GlobalsFixture::setToday(const QDate& day)
{
    // Only while our own day clock is still installed is it moved in place; a test may have put in
    // another since.
    if (today_ && &programClock() == today_.get()) {
        today_->setDay(day);
        return;
    }
    // Uninstalled first, so that the new day clock takes the default clock as its base and not one
    // a test had set.
    setClock(nullptr);
    today_ = std::make_unique<DayClock>(day, programClock());
    setClock(today_.get());
}

void GlobalsFixture::useDataFolder(const QString& folder, bool withPrefs)
{
    companyState().dataPath = folder;
    if (withPrefs) companyState().prefsPath = folder + QStringLiteral("Preferences");
}

void GlobalsFixture::setCompanyStarted(bool started) { companyState().timerOn = started ? 1 : 0; }
void GlobalsFixture::setReadOnly(bool readOnly) { companyState().readOnly = readOnly ? 1 : 0; }
void GlobalsFixture::setNoWrite(bool noWrite) { companyState().noWrite = noWrite ? 1 : 0; }
void GlobalsFixture::setLastSave(int64_t localSeconds) { companyState().lastSave = localSeconds; }
void GlobalsFixture::setOpenCompanyLink(int64_t link) { companyState().mandantLink = link; }
void GlobalsFixture::setCompanies(const Array& companies) { companyState().mandantArray = companies; }
void GlobalsFixture::setSyncedSinceSave(bool synced) { syncState().syncedSinceSave = synced ? 1 : 0; }
void GlobalsFixture::setSyncNow(bool now) { syncState().syncNow = now ? 1 : 0; }
void GlobalsFixture::setSleeping(bool sleeping) { syncState().sleeping = sleeping ? 1 : 0; }
void GlobalsFixture::setLastSyncActivity(int64_t localSeconds) { syncState().lastSyncActivity = localSeconds; }
void GlobalsFixture::setMaxBlocks(int64_t blocks) { syncState().maxBlocks = blocks; }
void GlobalsFixture::setConnections(const Array& rows) { syncState().connections = rows; }
void GlobalsFixture::setSyncId(int64_t id) { syncState().syncId = id; }

void GlobalsFixture::TearDown()
{
    closeProtocol();
    // Expected rather than asserted, so that the cleanup below still runs when answers are left
    // over.
    EXPECT_TRUE(prompts.done()) << "scripted answers left over";
    // The prompter and the day clock belong to this fixture and die with it, so neither may stay
    // installed.
    setPrompter(nullptr);
    setClock(nullptr);
    companyState().dataPath.clear();
}
