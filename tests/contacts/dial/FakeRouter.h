#pragma once
#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

// A telephone router's web interface on 127.0.0.1, as far as dialling uses
// it: the login page with its challenge, the login, and the click-to-dial
// pages of the old (one form handler) or the new firmware (separate pages).
// Every request is kept; `answer` can be replaced to misbehave.
class FakeRouter {
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query as sent
        QByteArray head;    // the header lines
        QByteArray body;
        QByteArray header(const QByteArray& name) const
        {
            for (const QByteArray& line : head.split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
    };
    struct Reply {
        Reply(int status = 200, QByteArray body = {}, bool stall = false)
            : status(status), body(std::move(body)), stall(stall)
        {
        }
        int status;
        QByteArray body;
        bool stall;                // no answer, the connection stays open
        bool noLength = false;     // no Content-Length: the body ends with the connection
        QByteArray extraHead;      // further header lines, each ending in "\r\n"
    };
    enum class Firmware { Old, New };

    static constexpr const char* kChallenge = "a1b2c3d4";
    static constexpr const char* kSid = "0123456789abcdef";

    explicit FakeRouter(Firmware fw = Firmware::Old, QString password = QStringLiteral("geheim"))
        : firmware(fw), password(std::move(password))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                open_.append(s);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
            }
        });
        answer = [this](const Request& r) { return routerAnswer(r); };
    }
    ~FakeRouter()
    {
        for (const QPointer<QTcpSocket>& s : open_)
            if (s) s->abort();
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
    quint16 port() const { return server_.serverPort(); }

    // The response the router expects, made here independently of the program.
    static QString expectedResponse(const QString& challenge, const QString& password)
    {
        const QString text = challenge + QLatin1Char('-') + password;
        QByteArray le;
        for (QChar c : text) {
            le += char(c.unicode() & 0xff);
            le += char(c.unicode() >> 8);
        }
        return challenge + QLatin1Char('-')
            + QString::fromLatin1(QCryptographicHash::hash(le, QCryptographicHash::Md5).toHex());
    }
    static QByteArray sessionInfo(const QByteArray& sid, const QByteArray& challenge)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><SessionInfo><iswriteaccess>0</iswriteaccess><SID>" + sid
            + "</SID><Challenge>" + challenge + "</Challenge></SessionInfo>";
    }

    Firmware firmware;
    QString password;
    std::function<Reply(const Request&)> answer;
    QList<Request> requests;

    // What the router does: the login pages of its firmware, a refusal for a
    // wrong response, and a plain page for everything else.
    Reply routerAnswer(const Request& r) const
    {
        const QByteArray refused = sessionInfo("0000000000000000", kChallenge);
        const QByteArray granted = sessionInfo(kSid, kChallenge);
        const QByteArray good = expectedResponse(QString::fromLatin1(kChallenge), password).toLatin1();
        if (firmware == Firmware::Old) {
            if (r.method == "GET" && r.target == "/cgi-bin/webcm?getpage=../html/login_sid.xml") return {200, refused};
            if (r.method == "POST" && r.target == "/cgi-bin/webcm") {
                if (r.body.startsWith("getpage=../html/login_sid.xml&login:command/response="))
                    return {200, r.body.endsWith("=" + good) ? granted : refused};
                return {200, "<html>ok</html>"};
            }
            return {404, "<html>not found</html>"};
        }
        if (r.method == "GET" && r.target == "/login_sid.lua") return {200, refused};
        if (r.method == "GET" && r.target.startsWith("/login_sid.lua?response="))
            return {200, r.target == "/login_sid.lua?response=" + good ? granted : refused};
        if (r.target.startsWith("/fon_num/")) return {200, "<html>ok</html>"};
        return {404, "<html><body>Seite nicht gefunden</body></html>"};
    }

private:
    void read(QTcpSocket* s)
    {
        QByteArray& got = pending_[s];
        got += s->readAll();
        const qsizetype end = got.indexOf("\r\n\r\n");
        if (end < 0) return;
        Request r;
        const QByteArray head = got.left(end);
        const qsizetype firstLine = head.indexOf("\r\n");
        const QList<QByteArray> start = head.left(firstLine < 0 ? head.size() : firstLine).split(' ');
        r.method = start.value(0);
        r.target = start.value(1);
        r.head = firstLine < 0 ? QByteArray() : head.mid(firstLine + 2);
        const qsizetype length = r.header("Content-Length").toLongLong();
        if (got.size() < end + 4 + length) return;  // the body is still coming
        r.body = got.mid(end + 4, length);
        got.clear();
        requests.append(r);
        const Reply reply = answer(r);
        if (reply.stall) return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Other")
            + "\r\nContent-Type: text/xml\r\n" + reply.extraHead;
        if (!reply.noLength) out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n" + reply.body;
        s->write(out);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> open_;
    QHash<QTcpSocket*, QByteArray> pending_;
};
