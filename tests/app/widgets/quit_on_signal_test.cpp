#include "app/widgets/ProgramFixture.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClEditPerson.h"
#include "contacts/widgets/ClPerson.h"
#include "core/access/PrefAccess.h"
#include "core/widgets/WindowRegistry.h"
#include "platform/SystemLog.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {
int quitLines()
{
    auto* log = dynamic_cast<MemorySystemLog*>(&systemLog());
    return log ? int(log->lines.filter(QStringLiteral("Programm Quit")).size()) : -1;
}

bool hasPersonNamed(const QString& name)
{
    RecordStore& store = persons().store();
    for (int i = 0; i < store.count(); ++i)
        if (persAdrName1Disp(store.dict(i), 0).contains(name)) return true;
    return false;
}
} // namespace

class QuitOnSignal : public ProgramFixture {};

// A logout while a person dialog holds a new person: SIGTERM, through the
// program's own listener, ends the event loop once, with no box shown; the
// dialog's input is stored where its close rule stores (the rule that asks
// stores as its default answer would), and the data files hold it at the
// next start. A second signal right after changes nothing.
TEST_F(QuitOnSignal, SavesWhatTheOpenDialogsCloseRuleKeepsAndQuitsOnce)
{
    const struct {
        int closeMode;
        bool kept;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeMode);
        start();
        ASSERT_EQ(ended, 0);
        prefSetLong(KEY("EditCloseMode"), c.closeMode);
        prefSetBool(KEY("CheckDoublette"), false);
        ClTavo::adr4c()->openPersonWindow();
        auto* list = qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen")));
        ASSERT_NE(list, nullptr);
        list->newEntry();
        QPointer<ClEditPerson> dialog;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ClEditPerson*>(w); d && d->isVisible()) dialog = d;
        ASSERT_TRUE(dialog);
        const QString name = QStringLiteral("Abmeldung %1").arg(c.closeMode);
        dialog->nachname1->setText(name);

        const int quitsBefore = quitLines();
        QObject listener;
        ClTavo::adr4c()->listenForTerminationSignals(&listener);
        QTimer::singleShot(0, [] {
            ::raise(SIGTERM);
            ::raise(SIGTERM);
        });
        QTimer watchdog;  // no hang when the quit fails
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(10'000);
        EXPECT_EQ(QCoreApplication::exec(), 0) << "the event loop ended by the quit";
        EXPECT_EQ(quitLines() - quitsBefore, 1) << "one quit for both signals";
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        EXPECT_EQ(tavo.lockFd, -1) << "the lock given back";
        EXPECT_FALSE(ClTavo::adr4c()->anythingUnsaved());
        EXPECT_TRUE(prompts.done());

        start();  // the files as the quit left them
        EXPECT_EQ(hasPersonNamed(name), c.kept);
    }
}

// The user's own quit may still be refused by a dialog that asks; a dialog
// that closed by its rule does not hold it up (once was enough).
TEST_F(QuitOnSignal, TheUsersQuitStopsOnlyWhereADialogStaysOpen)
{
    start();
    prefSetLong(KEY("EditCloseMode"), 0);
    prefSetBool(KEY("CheckDoublette"), false);
    ClTavo::adr4c()->openPersonWindow();
    auto* list = qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen")));
    ASSERT_NE(list, nullptr);
    list->newEntry();
    QPointer<ClEditPerson> dialog;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ClEditPerson*>(w); d && d->isVisible()) dialog = d;
    ASSERT_TRUE(dialog);
    dialog->nachname1->setText(QStringLiteral("Beenden"));

    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 0);
    EXPECT_TRUE(dialog && dialog->isVisible());
    EXPECT_GE(tavo.lockFd, 0) << "still the company's";

    prompts.answer(QStringLiteral("Sichern"));
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    start();
    EXPECT_TRUE(hasPersonNamed(QStringLiteral("Beenden")));
}
