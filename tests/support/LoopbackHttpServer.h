#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>

// A web server on 127.0.0.1 for a test: every request gets `reply` (status and
// body), or, stalling, no answer at all while the connection stays open.
class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool stall = false;
    };

    LoopbackHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                open_.append(s);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
            }
        });
    }
    ~LoopbackHttpServer()
    {
        for (const QPointer<QTcpSocket>& s : open_)
            if (s) s->abort();
    }
    bool listening() const { return server_.isListening(); }
    QUrl url(const QString& path = QStringLiteral("/feed.txt")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

    Reply reply;
    int requests = 0;
    QByteArray lastRequest;

private:
    void answer(QTcpSocket* s)
    {
        QByteArray& got = pending_[s];
        got += s->readAll();
        if (!got.contains("\r\n\r\n")) return;
        ++requests;
        lastRequest = got;
        got.clear();
        if (reply.stall) return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Error")
            + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(reply.body.size())
            + "\r\nConnection: close\r\n\r\n";
        s->write(head + reply.body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> open_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// Runs the events until `done` holds or the time is up; answers `done`. Pumps
// them rather than running a loop of its own: after an earlier test's quit
// (QCoreApplication::exit without a running loop) every new loop would end at
// once.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    QTimer wake;  // so that the wait below ends at least every 5 ms
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// An installation setting for the test's scope. Qt finds the settings file
// once per run, so a value left behind would reach every later test.
class ScopedInstallationValue {
public:
    ScopedInstallationValue(const QString& key, const QString& value) : key_(key)
    {
        QSettings s = settings();
        if (s.contains(key)) before_ = s.value(key).toString();
        s.setValue(key, value);
        s.sync();
    }
    ~ScopedInstallationValue()
    {
        QSettings s = settings();
        if (before_.isNull()) s.remove(key_);
        else s.setValue(key_, before_);
        s.sync();
    }
    ScopedInstallationValue(const ScopedInstallationValue&) = delete;
    ScopedInstallationValue& operator=(const ScopedInstallationValue&) = delete;

private:
    static QSettings settings()
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavolin2"),
                         QStringLiteral("Installation"));
    }
    QString key_;
    QString before_;
};
