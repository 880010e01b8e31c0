// Two program processes on two data folders of this machine, a server and a
// client on a free loopback port: a person made on the client reaches the
// server, an edit on the server reaches the client, an article goes from the
// server to the client, and after both quit both data folders hold the same
// persons and articles. Documents the same way, and a document edited on both
// machines while they were apart ends as its later edit on both. Bookings and
// accounts the same way.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "StationProcess.h"

namespace {
using e2e::StationProcess;
using e2e::copyFolder;

// What a fresh start of the program on a data folder answers to the command.
QString listedBy(const QString& home, const QString& command)
{
    StationProcess p(home);
    if (p.line() != "started") return QStringLiteral("<kein Start>");
    const QString list = p.ask(command);
    p.ask("quit");
    p.finished();
    return list;
}

// The persons of a data folder as a fresh start of the program reads them.
QString personsOf(const QString& home) { return listedBy(home, "list"); }

// A server's company made once, and a client on a copy of its files, both
// started and connected on a free loopback port.
class TwoStations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serverHome.isValid() && clientHome.isValid());
        {
            StationProcess first(serverHome.path());
            ASSERT_EQ(first.line(), "started") << first.errors().toStdString();
            ASSERT_EQ(first.ask("quit"), "bye");
            ASSERT_TRUE(first.finished());
        }
        const QString data = "/Documents/Tavolin2";
        ASSERT_TRUE(copyFolder(serverHome.path() + data, clientHome.path() + data));
        quint16 port = 0;
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        server = std::make_unique<StationProcess>(serverHome.path());
        client = std::make_unique<StationProcess>(clientHome.path());
        ASSERT_EQ(server->line(), "started") << server->errors().toStdString();
        ASSERT_EQ(client->line(), "started") << client->errors().toStdString();
        ASSERT_EQ(server->ask(QStringLiteral("network 1 %1").arg(port)), "ok");
        ASSERT_EQ(client->ask(QStringLiteral("network 2 %1").arg(port)), "ok");
        ASSERT_TRUE(server->awaits("ready", "1")) << server->errors().toStdString();
        ASSERT_TRUE(client->awaits("ready", "1")) << client->errors().toStdString();
    }
    // Every copy acknowledged, then both quit with their files saved.
    void quitBoth()
    {
        EXPECT_TRUE(server->awaits("pending", "0"));
        EXPECT_TRUE(client->awaits("pending", "0"));
        ASSERT_EQ(client->ask("quit"), "bye");
        ASSERT_EQ(server->ask("quit"), "bye");
        EXPECT_TRUE(client->finished());
        EXPECT_TRUE(server->finished());
    }

    QTemporaryDir serverHome, clientHome;
    std::unique_ptr<StationProcess> server, client;
};
} // namespace

TEST(TwoProcesses, PersonsAndArticlesTravelAndBothDataFoldersEndEqual)
{
    QTemporaryDir serverHome, clientHome;
    ASSERT_TRUE(serverHome.isValid() && clientHome.isValid());
    {
        // The server's company is made; the client starts on a copy of its files.
        StationProcess first(serverHome.path());
        ASSERT_EQ(first.line(), "started") << first.errors().toStdString();
        ASSERT_EQ(first.ask("quit"), "bye");
        ASSERT_TRUE(first.finished());
    }
    const QString data = "/Documents/Tavolin2";
    ASSERT_TRUE(QFileInfo(serverHome.path() + data).isDir());
    ASSERT_TRUE(copyFolder(serverHome.path() + data, clientHome.path() + data));

    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    StationProcess server(serverHome.path()), client(clientHome.path());
    ASSERT_EQ(server.line(), "started") << server.errors().toStdString();
    ASSERT_EQ(client.line(), "started") << client.errors().toStdString();
    ASSERT_EQ(server.ask(QStringLiteral("network 1 %1").arg(port)), "ok");
    ASSERT_EQ(client.ask(QStringLiteral("network 2 %1").arg(port)), "ok");
    ASSERT_TRUE(server.awaits("ready", "1")) << server.errors().toStdString();
    ASSERT_TRUE(client.awaits("ready", "1")) << client.errors().toStdString();

    const QString link = client.ask("add Klara Kundin");
    ASSERT_NE(link, "-");
    ASSERT_TRUE(server.awaits("name " + link, "Klara Kundin"));
    ASSERT_EQ(server.ask("rename " + link + " Klara Kundin-Neu"), "ok");
    ASSERT_TRUE(client.awaits("name " + link, "Klara Kundin-Neu"));
    const QString fromServer = server.ask("add Otto Server");
    ASSERT_TRUE(client.awaits("name " + fromServer, "Otto Server"));
    const QString article = server.ask("article Schraube M4");
    ASSERT_NE(article, "-");
    ASSERT_TRUE(client.awaits("articleName " + article, "Schraube M4"));
    // Every copy acknowledged before the quit.
    EXPECT_TRUE(server.awaits("pending", "0"));
    EXPECT_TRUE(client.awaits("pending", "0"));
    EXPECT_EQ(server.ask("list"), client.ask("list"));
    ASSERT_EQ(client.ask("quit"), "bye");
    ASSERT_EQ(server.ask("quit"), "bye");
    EXPECT_TRUE(client.finished());
    EXPECT_TRUE(server.finished());

    const QString onServer = personsOf(serverHome.path());
    const QString onClient = personsOf(clientHome.path());
    EXPECT_TRUE(onServer.contains("Klara Kundin-Neu")) << onServer.toStdString();
    EXPECT_TRUE(onServer.contains("Otto Server")) << onServer.toStdString();
    EXPECT_TRUE(onServer.contains("Artikel Schraube M4")) << onServer.toStdString();
    EXPECT_EQ(onServer, onClient);
}

TEST_F(TwoStations, DocumentsTravelBothWaysAndBothDataFoldersEndEqual)
{
    const QString link = client->ask("document Angebot Meier");
    ASSERT_NE(link, "-");
    ASSERT_TRUE(server->awaits("documentName " + link, "Angebot Meier"));
    ASSERT_EQ(server->ask("renameDocument " + link + " Auftrag Meier"), "ok");
    ASSERT_TRUE(client->awaits("documentName " + link, "Auftrag Meier"));
    const QString fromServer = server->ask("document Rechnung Schulz");
    ASSERT_TRUE(client->awaits("documentName " + fromServer, "Rechnung Schulz"));
    EXPECT_EQ(server->ask("documents"), client->ask("documents"));
    quitBoth();

    const QString onServer = listedBy(serverHome.path(), "documents");
    const QString onClient = listedBy(clientHome.path(), "documents");
    EXPECT_TRUE(onServer.contains("=Auftrag Meier")) << onServer.toStdString();
    EXPECT_TRUE(onServer.contains("=Rechnung Schulz")) << onServer.toStdString();
    EXPECT_EQ(onServer, onClient);
}

TEST_F(TwoStations, ADocumentEditedOnBothMachinesApartEndsAsItsLaterEdit)
{
    const QString link = server->ask("document Entwurf");
    ASSERT_TRUE(client->awaits("documentName " + link, "Entwurf"));
    ASSERT_TRUE(server->awaits("pending", "0"));
    ASSERT_EQ(client->ask("offline"), "ok");
    ASSERT_TRUE(server->awaits("ready", "0"));
    ASSERT_EQ(client->ask("renameDocument " + link + " Fassung Client"), "ok");
    // Change times count in seconds: the server's edit is later by more than one.
    QThread::msleep(2100);
    ASSERT_EQ(server->ask("renameDocument " + link + " Fassung Server"), "ok");
    ASSERT_EQ(client->ask("online"), "ok");
    ASSERT_TRUE(client->awaits("ready", "1")) << client->errors().toStdString();
    EXPECT_TRUE(client->awaits("documentName " + link, "Fassung Server"));
    EXPECT_EQ(server->ask("documentName " + link), "Fassung Server");
    // The client's edit met the server's and lost: it says so; the server kept its own.
    EXPECT_EQ(client->ask("messages an \"Fassung Client\""), "1");
    EXPECT_EQ(server->ask("messages überschrieben"), "0");
    quitBoth();

    const QString onServer = listedBy(serverHome.path(), "documents");
    EXPECT_TRUE(onServer.contains("=Fassung Server")) << onServer.toStdString();
    EXPECT_EQ(onServer, listedBy(clientHome.path(), "documents"));
}

TEST_F(TwoStations, ABookingFromTheClientAndAnAccountChangedOnTheServerEndEqualOnBoth)
{
    const QString konto = server->ask("konto 1200 Bank");
    ASSERT_NE(konto, "-");
    ASSERT_TRUE(client->awaits("konten", server->ask("konten")));
    ASSERT_EQ(server->ask("renameKonto " + konto + " Hausbank"), "ok");
    const QString booking = client->ask("booking 17 Miete Mai");
    ASSERT_NE(booking, "-");
    ASSERT_TRUE(server->awaits("bookings", client->ask("bookings")));
    ASSERT_TRUE(client->awaits("konten", server->ask("konten")));
    EXPECT_TRUE(client->ask("konten").contains("=1200 Hausbank"));
    quitBoth();

    for (const char* list : {"bookings", "konten"}) {
        const QString onServer = listedBy(serverHome.path(), list);
        EXPECT_EQ(onServer, listedBy(clientHome.path(), list)) << list;
        EXPECT_TRUE(onServer.contains(QString(list) == "bookings" ? "=17/Miete Mai" : "=1200 Hausbank"))
            << onServer.toStdString();
    }
}
