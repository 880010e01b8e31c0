#pragma once
#include "core/update/FeedDownload.h"

#include <QNetworkAccessManager>
#include <QObject>

class QNetworkReply;

// The feed over HTTP(S), beside the event loop: a reply that is not "200", a
// body larger than the limit, text that is not UTF-8 and a server that has not
// answered in full within the time limit all end in an error.
class ClDownload : public QObject, public FeedDownload {
    Q_OBJECT
public:
    struct Limits {
        int timeoutMs = 30'000;
        qint64 maxBytes = 1 << 20;
    };
    explicit ClDownload(QObject* parent = nullptr);
    ~ClDownload() override;
    void setLimits(const Limits& limits) { limits_ = limits; }

    void download(const QUrl& url, Done done) override;

private:
    QNetworkAccessManager manager_;
    Limits limits_;
};
