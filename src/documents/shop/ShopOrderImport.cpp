/*
 * Brings shop orders into the program from a local order file or by an HTTP request to the
 * configured shop, and hands the text to importShopXml with a fresh ShopImport per run. The file
 * import runs to its end in one call. The fetch is asynchronous: callbacks collect the answer in a
 * shared state, and the finished handler passes it to finishFetch. A non-null reply_ marks a
 * running fetch. Results go to the registered view, or as messages to the error log.
 */
#include "documents/shop/ShopOrderImport.h"

#include "articles/store/Articles.h"
#include "contacts/store/Persons.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/settings/Installation.h"
#include "core/state/CompanyState.h"
#include "documents/shop/ShopCatalogue.h"
#include "core/text/Format.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>

namespace {
ShopImportView* view = nullptr;
// 20 · 1,048,576 = 20,971,520 bytes.
constexpr qint64 maxOrderFile = 20 << 20;
const QString noOrders = QStringLiteral("Bestellungen können nicht vom Shop geladen werden!");


// The installation's switches of the import.
void readSwitches(ShopImport& run)
{
    // Only "1", blanks around it ignored, switches on; "true" leaves the switch off.
    auto on = [](const char* key) {
        return installation::value(QStringLiteral("OrderImport/") + QLatin1String(key), QString()).trimmed()
            == QLatin1String("1");
    };
    run.payer = on("Payer");
    run.compactDate = on("CompactDate");
    run.skipUnknown = on("SkipUnknown");
    run.companyFlag = on("CompanyFlag");
}
} // namespace

ShopImportView* shopImportView() { return view; }
void setShopImportView(ShopImportView* v) { view = v; }

ShopOrderImport::ShopOrderImport(QObject* parent) : QObject(parent) {}

ShopOrderImport::~ShopOrderImport()
{
    // Abort emits finished at once, so the reply is disconnected first; otherwise finishFetch
    // would run on an object being destroyed.
    if (reply_) {
        reply_->disconnect();
        reply_->abort();
    }
}

// Takes a bare http or https address, a port allowed, and answers an empty QUrl for anything else,
// which the caller reports. A path such as "/shop" is refused; lastOrderId 41 gives the query
// "order_id=41".
QUrl ShopOrderImport::requestUrl(const QString& base, int64_t lastOrderId)
{
    QUrl url(base.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return QUrl();
    url.setPath(QStringLiteral("/class-wc-xml_service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("order_id"), QString::number(lastOrderId));
    url.setQuery(query);
    return url;
}

void ShopOrderImport::show(const QString& title, const ShopImport& run)
{
    if (view) {
        view->showResult(title, run);
        return;
    }
    for (const QString& m : run.messages) logError(m);
}

// Answers -1 when no import was started, else 0, even if orders were refused or the text broke
// off: those details are in the run that is shown.
int ShopOrderImport::importAuftragFiles(const QString& path)
{
    // Without the firm's catalogue every order would end without lines.
    std::optional<ShopProducts> catalogue;
    if (!products_) {
        QString message;
        catalogue = loadShopCatalogue(companyState().dataPath, &message);
        if (!catalogue) {
            errBox(message);
            return -1;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    if (file.size() > maxOrderFile) {
        errBox(fmt(QStringLiteral("Die Datei %@ ist zu groß für eine Auftragsdatei"), QFileInfo(path).fileName()));
        return -1;
    }
    // Asks for one byte more than allowed, so a file that grew after the size check is noticed
    // instead of being cut off silently.
    QByteArray data = file.read(maxOrderFile + 1);
    if (data.size() > maxOrderFile) return -1;
    // No-break spaces become blanks (UTF-8 C2 A0).
    data.replace("\xC2\xA0", " ");
    protocolWrite(fmt(QStringLiteral("* * * Import %@ * * *"), QFileInfo(path).fileName()), 1);
    ShopImport run(documents(), persons(), articles());
    run.orderFiles = true;
    readSwitches(run);
    // Points into the local catalogue unless products_ is set, so the catalogue must outlive the
    // run.
    run.products = products_ ? products_ : &*catalogue;
    importShopXml(run, data);
    documentWindows().documentListChanged();
    show(fmt(QStringLiteral("Import %@"), QFileInfo(path).fileName()), run);
    // The protocol took the whole run: closed, it is cut back should it have grown too large.
    closeProtocol();
    return 0;
}

void ShopOrderImport::fetchShopOrders()
{
    if (reply_) return;  // one fetch at a time; its window is open
    const QString base = installation::value(QStringLiteral("ShopAddress"), QString());
    // Deleted documents do not count: with orders 40 and 41 imported and the document of 41
    // deleted, 40 is sent.
    const QUrl url = requestUrl(base, lastShopOrderId(documents()));
    if (url.isEmpty()) {
        errBox(fmt(QStringLiteral("|Die Adresse des Shops \"%@\" ist keine http- oder https-Adresse.||"
                                  "Bestellungen können nicht vom Shop geladen werden!"),
                   base));
        return;
    }
    protocolWrite(url.toString(), 3);
    QNetworkRequest request(url);
    // A redirect is not followed; it ends as a status other than 200 and is reported as a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager_.get(request);
    reply_ = reply;

    struct State {
        QByteArray body;
        QString failure;
    };
    // Shared by the callbacks, which run after this method has returned.
    auto state = std::make_shared<State>();
    const Limits limits = limits_;
    // Child of the reply, so it goes with it. It is not restarted when data arrives and thus
    // limits the whole transfer.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, state, limits] {
        // Set before the abort, because the finished handler runs inside it and reads this text.
        state->failure = fmt(QStringLiteral("Der Shop hat nicht innerhalb von %ld Sekunden geantwortet."),
                             int64_t(limits.timeoutMs / 1000));
        reply->abort();
    });
    timer->start(limits.timeoutMs);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, limits] {
        // The header may be absent, so this only refuses early; take counts the bytes really
        // received.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes && state->failure.isEmpty()) {
            state->failure = fmt(QStringLiteral("Die Antwort des Shops ist zu groß (%lld Bytes)."), length.toLongLong());
            reply->abort();
        }
    });
    auto take = [reply, state, limits] {
        if (!state->failure.isEmpty()) return;
        // Reads at most one byte past the limit: with maxBytes 1000 and 990 held, up to 11 more,
        // and 1001 proves the answer too large.
        state->body += reply->read(limits.maxBytes + 1 - state->body.size());
        if (state->body.size() > limits.maxBytes) {
            state->failure = fmt(QStringLiteral("Die Antwort des Shops ist größer als %lld Bytes."), limits.maxBytes);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    connect(reply, &QNetworkReply::finished, this, [this, reply, state, take] {
        // Fetches what is still buffered; this may itself set a failure, so the state is read
        // afterwards.
        if (reply->error() == QNetworkReply::NoError) take();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Our own reason comes first, then a status other than 200, then a network error after a
        // 200, such as a connection lost midway. Status 0 means no HTTP answer came.
        QString failure = state->failure;
        if (failure.isEmpty() && status != 200)
            failure = status ? fmt(QStringLiteral("HTTP-Status %ld"), int64_t(status)) : reply->errorString();
        else if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
            failure = reply->errorString();
        // Cleared before finishFetch, so that a receiver of fetchDone can start the next fetch.
        reply_ = nullptr;
        reply->deleteLater();
        finishFetch(state->body, failure);
    });
    if (view) view->showFetching(fmt(QStringLiteral("Bestellungen werden vom Shop geladen …\n%@"), url.toString()),
                                 [this] { cancel(); });
}

// The abort ends in the finished handler, so a cancelled fetch is also shown as failed and emits
// fetchDone.
void ShopOrderImport::cancel()
{
    if (reply_) reply_->abort();
}

// A failure outranks the body: a partly received answer is not imported.
void ShopOrderImport::finishFetch(const QByteArray& body, const QString& failure)
{
    ShopImport run(documents(), persons(), articles());
    readSwitches(run);
    if (!failure.isEmpty() || body.isEmpty()) {
        run.messages << noOrders;
        if (!failure.isEmpty()) run.messages << failure;
        logError(run.messages.join(QLatin1Char(' ')));
    } else {
        // Stateless makes a sequence cut off at the end an error too. Decoding happens on
        // conversion to QString, so hasError is asked only after that.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(body);
        if (utf8.hasError()) {
            run.messages << noOrders << QStringLiteral("Die Antwort des Shops ist kein UTF-8-Text.");
        } else {
            protocolWrite(text.left(100'000), 3);
            // A byte-order mark right after the declaration: the mark leads the text.
            static const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
            // With the declaration removed the mark stands first, where XML allows it; after the
            // declaration it would be a parse error.
            QByteArray xml = body;
            if (xml.startsWith(declaration + "\xEF\xBB\xBF")) xml.remove(0, declaration.size());
            importShopXml(run, xml);
            documentWindows().documentListChanged();
        }
    }
    show(QStringLiteral("Aufträge aus dem Shop"), run);
    emit fetchDone();
}
