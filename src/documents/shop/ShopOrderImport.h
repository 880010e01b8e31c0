#pragma once
#include "core/neighbours/OrderImportServices.h"
#include "documents/shop/ShopImport.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

#include <QNetworkReply>

// What an import run shows: the fetch while it runs (with a way to cancel)
// and what it did. The documents' widgets put a window in place; without one
// the result goes to the protocol.
class ShopImportView {
public:
    virtual ~ShopImportView() = default;
    virtual void showFetching(const QString& what, std::function<void()> cancel) = 0;
    virtual void showResult(const QString& title, const ShopImport& run) = 0;
};
ShopImportView* shopImportView();
void setShopImportView(ShopImportView* v);

// The order import of the running program. The shop is asked over HTTP(S) at
// its configured address only ("ShopAddress" of the installation, scheme and
// host), beside the event loop: no redirect is followed, an answer larger
// than the limit or later than the time limit is refused, and the XML is read
// without document type declarations.
class ShopOrderImport : public QObject, public OrderImportServices {
    Q_OBJECT
public:
    struct Limits {
        int timeoutMs = 60'000;
        qint64 maxBytes = 20 << 20;
    };
    explicit ShopOrderImport(QObject* parent = nullptr);
    ~ShopOrderImport() override;
    void setLimits(const Limits& l) { limits_ = l; }
    void setProducts(const ShopProducts* p) { products_ = p; }

    bool available() override { return true; }
    int importAuftragFiles(const QString& path) override;
    void fetchShopOrders() override;

    bool fetching() const { return reply_ != nullptr; }
    void cancel();
    // The address the next fetch asks, empty when the setting is no plain http(s) address.
    static QUrl requestUrl(const QString& base, int64_t lastOrderId);

signals:
    // A fetch ended, with or without orders.
    void fetchDone();

private:
    void finishFetch(const QByteArray& body, const QString& failure);
    void show(const QString& title, const ShopImport& run);

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    Limits limits_;
    const ShopProducts* products_ = nullptr;
};
