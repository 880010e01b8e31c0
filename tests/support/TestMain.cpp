// Every test program runs with a German locale and Berlin time, whatever the machine says.
// Programs of a widgets folder run under the program's application object; the
// others under a plain QGuiApplication, so they cannot reach a window.
#include "core/app/InitGlobals.h"
#include "support/Fakes.h"

#include <QLocale>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

#ifdef TAVOLIN_WIDGETS_TESTS
#include "core/widgets/ClApp.h"
using TestApplication = ClApp;

namespace {
// Every test starts with the user interface's state of a program start: no
// key held, no button pressed before.
class FreshUiState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { clApp->resetUiState(); }
};
} // namespace
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    // A home of the run's own: no test reads or writes the real one.
    QTemporaryDir home;
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(var, (home.path() + (QByteArray(var) == "HOME" ? "" : "/" + QString::fromLatin1(var))).toUtf8().constData(), 1);
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    testing::AddGlobalTestEnvironment(new TestEnvironment);
#ifdef TAVOLIN_WIDGETS_TESTS
    testing::UnitTest::GetInstance()->listeners().Append(new FreshUiState);
#endif
    initGlobals();
    return RUN_ALL_TESTS();
}
