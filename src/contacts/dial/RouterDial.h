#pragma once
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkReply;
class QTimer;

// Click-to-dial through the telephone router's web interface: log in with its
// challenge-response login, let one of its telephone ports ring and dial.

// Settings (user defaults): the port code last chosen and the router's host.
inline constexpr const char* kDialPortSetting = "FritzboxPort";
inline constexpr const char* kDialHostSetting = "FritzboxHost";
// Keychain account of the router password (the service is the program name).
inline constexpr const char* kDialKeychainAccount = "FRITZ!Box";
// The router answers under this name in its own network.
inline constexpr const char* kDialDefaultHost = "fritz.box";

// The number as the router dials it: a leading "+" becomes "00"; blanks,
// brackets, "-" and "/" are dropped; everything else is kept.
QString normalizedTelNr(const QString& number);
// Whether a normalised number can go into a request: only digits, "+", "*", "#".
bool dialableTelNr(const QString& number);
// The port code sent for a stored one: 610..615 are sent as 60..65.
long routerPortCode(long stored);
// challenge + "-" + MD5 over UTF-16LE of "challenge-password", 32 lower-case hex digits.
QString challengeResponse(const QString& challenge, const QString& password);

// The login answer's challenge (8 characters) and session id (16 characters),
// read as XML without a DTD; nullopt when the answer has none, is not
// well-formed or declares a DTD.
std::optional<QString> challengeOf(const QByteArray& answer);
std::optional<QString> sidOf(const QByteArray& answer);
inline const QString kRefusedSid = QStringLiteral("0000000000000000");

// The router's base address from the host setting ("name" or "name:port"),
// plain HTTP; an invalid URL for anything else (a path, user data, a scheme).
QUrl routerBaseUrl(const QString& host);

// One dial sequence at a time: the requests go one after another, each waits
// for its answer without blocking the event loop. Only the configured address
// is asked; redirects are not followed and an answer is cut off at maxBytes.
class RouterDial : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int getTimeoutMs = 10'000;
        int postTimeoutMs = 5'000;
        qint64 maxBytes = 64 * 1024;
    };
    enum class Firmware { Unknown, Old, New };

    explicit RouterDial(QObject* parent = nullptr);
    ~RouterDial() override;
    void setLimits(const Limits& limits) { limits_ = limits; }

    // Starts the sequence; false (and nothing sent) while one runs, or when
    // base is not valid or the number is not dialable.
    bool start(const QUrl& base, const QString& telNr, long portCode, const QString& password);
    bool busy() const { return step_ != Step::Idle; }
    // Ends a running sequence without a result (the dialog was closed).
    void abort();
    Firmware firmware() const { return firmware_; }

signals:
    // A message for the user (German); the sequence may go on after it.
    void notice(const QString& text);
    // Something the dialog may show while it waits.
    void progress(const QString& text);
    // The end of the sequence: dialled, or not (the last notice says why).
    void finished(bool dialled);

private:
    enum class Step { Idle, ProbeOld, ProbeNew, Login, Enable, Dial };
    using Answer = std::optional<QByteArray>;  // nullopt: no answer in time
    void get(const QString& pathAndQuery, Step step);
    void post(const QString& path, const QByteArray& body, Step step);
    void send(QNetworkReply* reply, Step step, bool isPost);
    void answered(Step step, const Answer& answer);
    void login(const QString& challenge);
    void enable();
    void dial();
    void end(bool dialled);
    QUrl address(const QString& pathAndQuery) const;

    QNetworkAccessManager manager_;
    Limits limits_;
    QUrl base_;
    QString telNr_;
    long port_ = 1;
    QString password_;
    QString sid_;
    Firmware firmware_ = Firmware::Unknown;
    Step step_ = Step::Idle;
    QPointer<QNetworkReply> reply_;
};
