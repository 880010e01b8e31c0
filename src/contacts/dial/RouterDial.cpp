/*
 * Dials a number through the router's web pages as a chain of HTTP requests, one at a time. start
 * sends the first probe; send collects each answer and passes it to answered, which picks the next
 * step: login, enable, dial and at last end. The probes settle firmware_, which decides the
 * address and form of the later requests, and login yields the sid_ that enable and dial send
 * along. step_ tells whether a sequence runs, and reply_ is the one request whose answer still
 * counts. The free functions prepare numbers, the host and the login response and read the
 * router's XML.
 */
#include "contacts/dial/RouterDial.h"

#include "core/crypto/Md5.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QXmlStreamReader>
#include <memory>

namespace {
const QString kFormHandler = QStringLiteral("/cgi-bin/webcm");
const QString kOldChallengePage = QStringLiteral("/cgi-bin/webcm?getpage=../html/login_sid.xml");
const QString kNewLoginPage = QStringLiteral("/login_sid.lua");

// Percent-encoding leaves pure ASCII, so Latin-1 loses nothing here.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The text of the first element of that name, from a well-formed answer
// without a DTD (so no entity of the sender's is ever expanded).
std::optional<QString> elementText(const QByteArray& answer, QStringView name)
{
    QXmlStreamReader xml(answer);
    std::optional<QString> found;
    // Reads on to the end even after a hit, so an answer that breaks off or is malformed further
    // down gives nothing at all.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) return std::nullopt;
        if (t == QXmlStreamReader::StartElement && !found && xml.name() == name) {
            // A child element inside the wanted one is an error, so only plain text is accepted.
            found = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml.hasError()) return std::nullopt;
        }
    }
    if (xml.hasError()) return std::nullopt;
    return found;
}

// The first n characters of an element, when they are all of the given kind.
std::optional<QString> leadingChars(const std::optional<QString>& text, int n, bool hexOnly)
{
    // Shorter text is refused and longer text cut: with n = 16, 15 characters give nullopt and 20
    // give the first 16.
    if (!text || text->size() < n) return std::nullopt;
    const QString s = text->left(n);
    for (QChar c : s) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        const bool alnum = hex || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!(hexOnly ? hex : alnum)) return std::nullopt;
    }
    return s;
}

void wipe(QString& s)
{
    s.fill(QChar(u'\0'));
    s.clear();
}

// For the protocol: the answer as ASCII, anything else shown as "?".
QString asciiText(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char c : bytes) s += (uchar(c) < 0x80) ? QChar::fromLatin1(c) : QChar(u'?');
    return s;
}
} // namespace

// "+49 (30) 12-34" becomes "0049301234". Only a "+" at the very first position is replaced; after
// a leading blank it stays "+".
QString normalizedTelNr(const QString& number)
{
    QString out;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar c = number.at(i);
        if (i == 0 && c == u'+') out += QStringLiteral("00");
        else if (c == u' ' || c == u'(' || c == u')' || c == u'-' || c == u'/') continue;
        else out += c;
    }
    return out;
}

// start refuses a number that fails this test, so it has to go through normalizedTelNr first: "030
// 1234" fails because of the blank.
bool dialableTelNr(const QString& number)
{
    if (number.isEmpty()) return false;
    for (QChar c : number)
        if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'*' || c == u'#')) return false;
    return true;
}

// 612 becomes 62, while 616 stays 616. start does not apply this; enable sends the port code as
// start received it.
long routerPortCode(long stored) { return (stored >= 610 && stored <= 615) ? stored - 550 : stored; }

QString challengeResponse(const QString& challenge, const QString& password)
{
    // QString is UTF-16 already; a lone surrogate cannot be encoded and goes as U+FFFD.
    QString text = challenge + QLatin1Char('-') + password;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair is stepped over as a whole; otherwise its second half would be taken for a
        // lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) text[i] = QChar::ReplacementCharacter;
    }
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        // Low byte first, written out by hand so the result does not depend on the machine's byte
        // order: "A" gives 41 00.
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    wipe(text);
    const Md5Digest digest = md5OfData(bytes);
    bytes.fill('\0');
    return challenge + QLatin1Char('-') + QString::fromLatin1(md5Bytes(digest).toHex());
}

// Letters beyond "f" are accepted here, whereas sidOf insists on hex digits.
std::optional<QString> challengeOf(const QByteArray& answer)
{
    return leadingChars(elementText(answer, u"Challenge"), 8, false);
}

std::optional<QString> sidOf(const QByteArray& answer) { return leadingChars(elementText(answer, u"SID"), 16, true); }

QUrl routerBaseUrl(const QString& host)
{
    const QString h = host.trimmed();
    if (h.isEmpty() || h.contains(u'/') || h.contains(u'@') || h.contains(u'?') || h.contains(u'#')) return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setAuthority(h, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return QUrl();
    return url;
}

RouterDial::RouterDial(QObject* parent) : QObject(parent)
{
    // The router is in the local network: never through a proxy.
    manager_.setProxy(QNetworkProxy::NoProxy);
}

// Cuts off a running request while the members its handler uses still exist; finished is not
// emitted.
RouterDial::~RouterDial() { abort(); }

bool RouterDial::start(const QUrl& base, const QString& telNr, long portCode, const QString& password)
{
    // Checked before anything is stored, so a refused call leaves a running sequence as it is.
    if (busy() || !base.isValid() || base.host().isEmpty() || !dialableTelNr(telNr)) return false;
    base_ = base;
    telNr_ = telNr;
    port_ = portCode;
    password_ = password;
    sid_.clear();
    firmware_ = Firmware::Unknown;
    emit progress(QStringLiteral("Verbinde mit der FRITZ!Box …"));
    get(kOldChallengePage, Step::ProbeOld);
    return true;
}

void RouterDial::abort()
{
    if (QNetworkReply* r = reply_) {
        // QNetworkReply::abort emits finished at once. Clearing reply_ and disconnecting first
        // keep that signal from driving the sequence on.
        reply_ = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    step_ = Step::Idle;
    sid_.clear();
    wipe(password_);
}

QUrl RouterDial::address(const QString& pathAndQuery) const
{
    QUrl url = base_;
    const qsizetype q = pathAndQuery.indexOf(u'?');
    // Split by hand, because setPath would encode the "?" as part of the path. The query has to
    // arrive with its values already percent-encoded.
    url.setPath(pathAndQuery.left(q < 0 ? pathAndQuery.size() : q));
    if (q >= 0) url.setQuery(pathAndQuery.mid(q + 1), QUrl::StrictMode);
    return url;
}

void RouterDial::get(const QString& pathAndQuery, Step step)
{
    QNetworkRequest request(address(pathAndQuery));
    // A redirect therefore comes back as an ordinary answer, and its body is judged like any
    // other.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    send(manager_.get(request), step, false);
}

void RouterDial::post(const QString& path, const QByteArray& body, Step step)
{
    logMessage(fmt(QStringLiteral("httpPost: command=%@"), QString::fromUtf8(body)));
    QNetworkRequest request(address(path));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=\"utf-8\""));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    send(manager_.post(request, body), step, true);
}

void RouterDial::send(QNetworkReply* reply, Step step, bool isPost)
{
    step_ = step;
    reply_ = reply;
    // Shared by the handlers below, which run after send has returned.
    struct State {
        QByteArray body;
        bool timedOut = false;
        bool tooLarge = false;
    };
    auto state = std::make_shared<State>();
    const qint64 maxBytes = limits_.maxBytes;

    // A child of the reply, so it goes with it. It is not restarted when data arrives: the limit
    // covers the whole request, not the pauses in it.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, state] {
        // Set before abort, which emits finished at once; the handler there has to tell a timeout
        // from a network error. oversize keeps the same order.
        state->timedOut = true;
        reply->abort();
    });
    timer->start(isPost ? limits_.postTimeoutMs : limits_.getTimeoutMs);

    auto oversize = [reply, state] {
        state->tooLarge = true;
        state->body.clear();
        reply->abort();
    };
    // Refuses by the announced length before the body is read. A missing or too small length is
    // caught by take.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, maxBytes, oversize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!state->tooLarge && length.isValid() && length.toLongLong() > maxBytes) oversize();
    });
    auto take = [reply, state, maxBytes, oversize] {
        if (state->tooLarge || state->timedOut) return;
        // Reads at most one byte past the limit, enough to show that it was passed: with maxBytes
        // 65536 and 60000 bytes held, at most 5537 more are taken.
        state->body += reply->read(maxBytes + 1 - state->body.size());
        if (state->body.size() > maxBytes) oversize();
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    connect(reply, &QNetworkReply::finished, this, [this, reply, state, step, isPost, take] {
        if (reply != reply_) return;  // aborted meanwhile
        // Cleared before answered runs, because answered may send the next request and set reply_
        // anew.
        reply_ = nullptr;
        reply->deleteLater();
        // Fetches what arrived after the last readyRead. It may still find the answer too large,
        // so tooLarge is looked at only afterwards.
        if (reply->error() == QNetworkReply::NoError) take();
        // No status means that no HTTP answer came, for instance when the connection failed.
        const bool gotStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        Answer answer;
        if (state->timedOut) {
            if (isPost) emit notice(QStringLiteral("Gegenstelle antwortet nicht"));
        } else if (state->tooLarge) {
            logError(fmt(QStringLiteral("FRITZ!Box: Antwort größer als %lld Bytes verworfen"), limits_.maxBytes));
            // An empty answer differs from none: at the first probe it leads on to the new login
            // page instead of the message that the router cannot be reached.
            answer = QByteArray();  // an answer, but nothing in it can be read
        } else if (gotStatus) {
            answer = state->body;  // whatever the status: its page says what the router knows
        } else {
            logError(fmt(QStringLiteral("FRITZ!Box: %@"), reply->errorString()));
        }
        if (answer && isPost) logMessage(fmt(QStringLiteral("Request reply: %@"), asciiText(*answer)));
        answered(step, answer);
    });
}

void RouterDial::answered(Step step, const Answer& answer)
{
    switch (step) {
    case Step::Idle:
        return;
    case Step::ProbeOld:
        if (!answer) {
            emit notice(QStringLiteral("Die FRITZ!Box ist nicht erreichbar oder die Firmware ist älter als xx.04.74 (Mai 2009)"));
            return end(false);
        }
        // A readable challenge on the old page marks the old firmware. Any other answer, an error
        // page included, leads to the new login page.
        if (const std::optional<QString> challenge = challengeOf(*answer)) {
            firmware_ = Firmware::Old;
            return login(*challenge);
        }
        firmware_ = Firmware::New;
        return get(kNewLoginPage, Step::ProbeNew);
    case Step::ProbeNew: {
        const std::optional<QString> challenge = answer ? challengeOf(*answer) : std::nullopt;
        if (!challenge) {
            emit notice(QStringLiteral("FRITZ!Box Error: No <Challenge>"));
            return end(false);
        }
        return login(*challenge);
    }
    case Step::Login: {
        const std::optional<QString> sid = answer ? sidOf(*answer) : std::nullopt;
        if (!sid) {
            emit notice(QStringLiteral("FRITZ!Box Error: No <SID>"));
            return end(false);
        }
        // Compared before sid_ is set, so a refused login never reaches enable.
        if (*sid == kRefusedSid) {
            emit notice(QStringLiteral(
                "Es konnte keine sichere Verbindung zur FRITZ!Box aufgebaut werden.\nIst das Passwort vielleicht falsch?"));
            return end(false);
        }
        sid_ = *sid;
        return enable();
    }
    // The answer is only logged, so dialling goes on even when none came; the user has then had
    // the notice from send.
    case Step::Enable:
        if (firmware_ == Firmware::New) logMessage(fmt(QStringLiteral("Post xml: %@\n"), asciiText(answer.value_or(QByteArray()))));
        return dial();
    case Step::Dial:
        if (firmware_ == Firmware::New) logMessage(fmt(QStringLiteral("Get xml: %@\n"), asciiText(answer.value_or(QByteArray()))));
        logMessage(fmt(QStringLiteral("Wähle=%@"), telNr_));
        // True means that the dial request was made and has ended; its answer is not examined.
        return end(true);
    }
}

// firmware_ has to be settled before this call, as it chooses between the form and the address
// with a query.
void RouterDial::login(const QString& challenge)
{
    emit progress(QStringLiteral("Anmelden an der FRITZ!Box …"));
    const QString response = challengeResponse(challenge, password_);
    // The response is all that is sent, so the password is dropped here; start has to be given it
    // for each sequence.
    wipe(password_);
    if (firmware_ == Firmware::Old)
        post(kFormHandler, "getpage=../html/login_sid.xml&login:command/response=" + QUrl::toPercentEncoding(response),
             Step::Login);
    else
        get(kNewLoginPage + QStringLiteral("?response=") + encoded(response), Step::Login);
}

// Has to come before dial, whose requests carry only the number and the session id and not the
// port.
void RouterDial::enable()
{
    emit progress(QStringLiteral("Wählhilfe einschalten …"));
    const QByteArray port = QByteArray::number(qlonglong(port_));
    const QByteArray sid = QUrl::toPercentEncoding(sid_);
    if (firmware_ == Firmware::Old)
        post(kFormHandler, "telcfg:settings/UseClickToDial=1&telcfg:settings/DialPort=" + port + "&sid=" + sid, Step::Enable);
    else
        post(QStringLiteral("/fon_num/dial_fonbook.lua"), "clicktodial=on&port=" + port + "&sid=" + sid + "&btn_apply=",
             Step::Enable);
}

void RouterDial::dial()
{
    emit progress(fmt(QStringLiteral("Wähle %@ …"), telNr_));
    // dialableTelNr lets "+", "*" and "#" through, and a bare "+" or "#" has a meaning of its own
    // in a query; encoded they go as "%2B", "%2A" and "%23".
    const QString number = encoded(telNr_);
    if (firmware_ == Firmware::Old)
        post(kFormHandler, "telcfg:command/Dial=" + number.toLatin1() + "&sid=" + QUrl::toPercentEncoding(sid_), Step::Dial);
    else
        get(QStringLiteral("/fon_num/fonbook_list.lua?sid=") + encoded(sid_) + QStringLiteral("&dial=") + number, Step::Dial);
}

void RouterDial::end(bool dialled)
{
    // Idle again before finished is emitted, so a slot may call start at once.
    step_ = Step::Idle;
    sid_.clear();
    wipe(password_);
    emit finished(dialled);
}
