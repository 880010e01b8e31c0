/*
 * Raises two termination signals in the test process itself and checks that they come out as Qt
 * signals, in order, once the event loop runs.
 */
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

TEST(TerminationSignals, ArriveOnTheMainThread)
{
    TerminationSignals termination;
    // Without installed handlers, raising SIGTERM would end the test program.
    ASSERT_TRUE(termination.isInstalled());
    std::vector<int> got;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, [&](int n) { got.push_back(n); });
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    // The time limit keeps a lost signal from hanging the test.
    QElapsedTimer t;
    t.start();
    while (got.size() < 2 && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGHUP})) << "the process is still alive and was told";
}
