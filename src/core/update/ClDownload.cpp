/*
 * Fetches one address and hands the decoded text, or the reason for a failure, to a callback. The
 * call only starts the request; the timer, the header check and the body reader then run as signal
 * handlers sharing one state object. A limit that is broken notes its reason and aborts the reply,
 * and the finished handler alone gives the answer. The pointer to the program's downloader is
 * stored without taking ownership.
 */
#include "core/update/ClDownload.h"

#include "core/messages/Protocol.h"
#include "core/text/Format.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <memory>

namespace {
FeedDownload* current = nullptr;
}

FeedDownload* feedDownload() { return current; }
void setFeedDownload(FeedDownload* d) { current = d; }

ClDownload::ClDownload(QObject* parent) : QObject(parent) {}

ClDownload::~ClDownload()
{
    // A download still running ends without an answer.
    for (QNetworkReply* r : manager_.findChildren<QNetworkReply*>()) {
        // Must come before abort, which emits finished and would otherwise run the callback during
        // destruction.
        r->disconnect();
        r->abort();
    }
}

void ClDownload::download(const QUrl& url, Done done)
{
    QNetworkRequest request(url);
    // A redirect from https down to http is refused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager_.get(request);

    struct State {
        QByteArray body;
        QString failure;  // set by the limits
        Done done;
    };
    // The handlers hold shared copies, so the state lasts as long as one of them does.
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    const Limits limits = limits_;

    // As a child of the reply the timer goes away with it. It is started once and covers the whole
    // transfer, not the pause between two pieces.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, state, limits] {
        // The reason is set before the abort because the finished handler reads it.
        state->failure = fmt(QStringLiteral("keine vollständige Antwort in %ld ms"), int64_t(limits.timeoutMs));
        reply->abort();
    });
    timer->start(limits.timeoutMs);

    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, limits] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Stops a large answer early; a server that states no length is caught while the body is
        // read.
        if (length.isValid() && length.toLongLong() > limits.maxBytes && state->failure.isEmpty()) {
            state->failure = fmt(QStringLiteral("Antwort zu groß (%lld Bytes)"), length.toLongLong());
            reply->abort();
        }
    });
    // Never more than the limit is kept, whatever the server sends.
    auto take = [reply, state, limits] {
        if (!state->failure.isEmpty()) return;
        // One byte beyond the limit is asked for, to tell a full body from one too large: with
        // 1048576 allowed, a size of 1048577 fails.
        state->body += reply->read(limits.maxBytes + 1 - state->body.size());
        if (state->body.size() > limits.maxBytes) {
            state->failure = fmt(QStringLiteral("Antwort größer als %lld Bytes"), limits.maxBytes);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    connect(reply, &QNetworkReply::finished, this, [reply, state, take] {
        // Collects what is still buffered, and may itself set the failure tested below.
        if (reply->error() == QNetworkReply::NoError) take();
        reply->deleteLater();
        Result result;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!state->failure.isEmpty()) {
            result.error = state->failure;
        } else if (status != 0 && status != 200) {
            result.error = fmt(QStringLiteral("HTTP-Status %ld"), int64_t(status));
        } else if (reply->error() != QNetworkReply::NoError || status != 200) {
            result.error = reply->errorString();
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString text = utf8(state->body);
            if (utf8.hasError()) result.error = QStringLiteral("kein UTF-8-Text");
            else {
                result.ok = true;
                result.text = std::move(text);
            }
        }
        // The callback is taken out before it runs, so it cannot be called twice.
        if (state->done) std::exchange(state->done, {})(result);
    });
}
