// Two program processes find each other through a real Avahi daemon: the
// test starts a system bus of its own and a daemon on it that uses only the
// loopback interface (nothing leaves this machine), then a server and a client
// without a server address; the client learns the server's address from its
// announcement and connects.
#include "StationProcess.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {
using e2e::StationProcess;

// A D-Bus system bus and an Avahi daemon of the test's own; why not, when they cannot run here.
class PrivateAvahi {
public:
    // Checks come first, then the bus, then the daemon, because the daemon registers on the bus.
    // Each failure fills whyNot and returns, so an empty whyNot afterwards means both processes
    // run.
    PrivateAvahi()
    {
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString avahi = QStandardPaths::findExecutable(QStringLiteral("avahi-daemon"), {"/usr/sbin", "/sbin"});
        if (dbus.isEmpty() || avahi.isEmpty()) {
            whyNot = "dbus-daemon or avahi-daemon is not installed";
            return;
        }
        // The daemon keeps its pid file in /run/avahi-daemon, whatever it is told.
        if (geteuid() != 0) {
            whyNot = "avahi-daemon needs root for its pid file in /run/avahi-daemon";
            return;
        }
        QFile pid(QStringLiteral("/run/avahi-daemon/pid"));
        if (pid.open(QIODevice::ReadOnly)) {
            // toInt gives 0 for an empty or unreadable file. The check for a positive number
            // matters, since kill with pid 0 would address the test's own process group and
            // succeed.
            const int running = pid.readAll().trimmed().toInt();
            // Signal 0 delivers nothing and only tells whether the process exists, so a pid file
            // left by a daemon that has ended does not stop the test.
            if (running > 0 && ::kill(running, 0) == 0) {
                whyNot = "an avahi-daemon of this machine runs already";
                return;
            }
        }
        const QString socket = dir.path() + "/system_bus_socket";
        busAddress = "unix:path=" + socket;
        write("bus.conf", QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>system</type><listen>%1</listen><auth>EXTERNAL</auth>\n"
            "<policy context=\"default\"><allow user=\"*\"/><allow own=\"org.freedesktop.Avahi\"/>\n"
            "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n").arg(busAddress));
        // Only the loopback interface, IPv4, no reflector, no wide area, nothing else published.
        write("avahi.conf", QStringLiteral(
            "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\nenable-dbus=yes\n"
            "ratelimit-interval-usec=1000000\nratelimit-burst=1000\n"
            "[wide-area]\nenable-wide-area=no\n"
            "[publish]\npublish-hinfo=no\npublish-workstation=no\npublish-addresses=yes\n"
            "[reflector]\nenable-reflector=no\n"));
        // With --nofork the bus stays a direct child, which the destructor can end.
        bus.start(dbus, {"--config-file=" + dir.path() + "/bus.conf", "--nofork", "--nopidfile"});
        // waitForStarted only tells that the process runs; the socket file shows that the bus has
        // come to listen.
        if (!bus.waitForStarted(5000) || !waitFor([&] { return QFile::exists(socket); })) {
            whyNot = "the private D-Bus system bus did not start";
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without this variable the daemon would look for the machine's own system bus. The
        // stations get the same address through busAddress.
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress);
        daemon.setProcessEnvironment(env);
        // readAll reads one channel, so both outputs are merged to catch the startup line and any
        // error text.
        daemon.setProcessChannelMode(QProcess::MergedChannels);
        daemon.start(avahi, {"-f", dir.path() + "/avahi.conf", "--no-drop-root", "--no-chroot", "--no-rlimits",
                             "--no-proc-title"});
        QByteArray said;
        // The wait ends on the startup line or on the daemon's exit, and the last test tells the
        // two apart: a daemon that exits at once ends the wait early, yet up stays false. The
        // output is collected in said because the line may arrive in pieces.
        const bool up = daemon.waitForStarted(5000) && waitFor([&] {
            daemon.waitForReadyRead(50);
            said += daemon.readAll();
            return said.contains("Server startup complete") || daemon.state() == QProcess::NotRunning;
        }) && said.contains("Server startup complete");
        if (!up) whyNot = "avahi-daemon did not start: " + said.trimmed().toStdString();
    }
    ~PrivateAvahi()
    {
        // The daemon goes before the bus it is connected to. Each gets five seconds to end by
        // itself before it is killed.
        for (QProcess* p : {&daemon, &bus}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    std::string whyNot;
    QString busAddress;

private:
    // The file is closed, and so flushed, when f goes out of scope, before the process that reads
    // it is started.
    void write(const char* name, const QString& text)
    {
        QFile f(dir.path() + "/" + name);
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }
    // Polls every 20 ms without running an event loop. The time is checked only between calls, so
    // a slow done can stretch the wait beyond timeout_ms.
    template <typename F>
    static bool waitFor(F done, int timeout_ms = 10'000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeout_ms) {
            if (done()) return true;
            QThread::msleep(20);
        }
        return false;
    }
    // Declared before the processes, so the folder with the socket and the configurations is
    // removed after they are destroyed.
    QTemporaryDir dir;
    QProcess bus, daemon;
};
} // namespace

TEST(Discovery, ClientFindsTheServerThroughAvahiAndConnectsWithoutAnAddress)
{
    // Declared before the stations, so the bus and the daemon outlive them on every way out of the
    // test.
    PrivateAvahi avahi;
    if (!avahi.whyNot.empty()) GTEST_SKIP() << avahi.whyNot;
    QTemporaryDir serverHome, clientHome;
    ASSERT_TRUE(serverHome.isValid() && clientHome.isValid());
    {
        // The first run creates the data folder that is copied below. It has to end before the
        // copy, so that the files are complete.
        StationProcess first(serverHome.path());
        ASSERT_EQ(first.line(), "started") << first.errors().toStdString();
        ASSERT_EQ(first.ask("quit"), "bye");
        ASSERT_TRUE(first.finished());
    }
    const QString data = "/Documents/Tavolin2";
    ASSERT_TRUE(e2e::copyFolder(serverHome.path() + data, clientHome.path() + data));
    quint16 port = 0;
    {
        QTcpServer probe;
        // Port 0 lets the system choose a free port. The probe closes at the end of the block,
        // which frees the port for the server.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // Both run as the same user on the same host: the second announcement takes the next free name.
    StationProcess server(serverHome.path(), avahi.busAddress), client(clientHome.path(), avahi.busAddress);
    ASSERT_EQ(server.line(), "started") << server.errors().toStdString();
    ASSERT_EQ(client.line(), "started") << client.errors().toStdString();
    EXPECT_EQ(client.ask("found"), "-");
    // Both get the same port, and neither command carries an address; the client has to learn it
    // from the announcement.
    ASSERT_EQ(server.ask(QStringLiteral("discover 1 %1").arg(port)), "ok");
    ASSERT_EQ(client.ask(QStringLiteral("discover 2 %1").arg(port)), "ok");
    ASSERT_TRUE(client.awaits("ready", "1", 10'000)) << client.ask("protocol Bonjour").toStdString() << "\n"
                                                      << client.ask("protocol Avahi").toStdString() << "\n"
                                                      << client.ask("protocol TXT").toStdString() << "\n"
                                                      << server.ask("protocol Avahi").toStdString();
    ASSERT_TRUE(server.awaits("ready", "1", 10'000)) << server.errors().toStdString();
    const QStringList found = client.ask("found").split(' ');
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(1), "127.0.0.1");
    const int ms = found.at(0).toInt();
    std::cout << "[ discovery ] the client found the server after " << ms << " ms" << std::endl;
    RecordProperty("found_ms", ms);
    // This bounds the time the client itself reports; the ten seconds above only limit the test's
    // waiting.
    EXPECT_LT(ms, 2000);
    // The connection it made carries records.
    const QString link = client.ask("add Klara Kundin");
    ASSERT_NE(link, "-");
    EXPECT_TRUE(server.awaits("name " + link, "Klara Kundin"));
    // Nothing may be left unacknowledged when the client quits.
    EXPECT_TRUE(client.awaits("pending", "0"));
    ASSERT_EQ(client.ask("quit"), "bye");
    ASSERT_EQ(server.ask("quit"), "bye");
    EXPECT_TRUE(client.finished());
    EXPECT_TRUE(server.finished());
}
