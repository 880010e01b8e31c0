#pragma once
#include <QString>
#include <QUrl>
#include <functional>

// Fetches the update feed. The answer comes later on the main thread, once:
// the text, or why there is none.
class FeedDownload {
public:
    struct Result {
        bool ok = false;
        QString text;   // UTF-8 decoded
        QString error;  // when not ok
    };
    using Done = std::function<void(const Result&)>;

    virtual ~FeedDownload() = default;
    virtual void download(const QUrl& url, Done done) = 0;
};

// The program's downloader; none until the program puts its network one in
// place, so that no test reaches the network by chance.
FeedDownload* feedDownload();
void setFeedDownload(FeedDownload* d);
