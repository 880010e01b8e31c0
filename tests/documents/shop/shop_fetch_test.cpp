/*
 * Tests the fetching of orders over HTTP, from the building of the address to the finished import.
 * A loopback server gives a prepared reply and keeps the request, while a view registered with the
 * import stores the messages and the number of documents made. The fetch helper starts a request
 * and waits until the view has received a result, so that a test can then look at both sides.
 * Refused addresses are tested without any request.
 */
#include "documents/shop/ShopFixture.h"

#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

// The fetch from the shop's order service, against a server on 127.0.0.1
// that answers as the shop does.
namespace {
// Stands in for the window that would show the import. It keeps the values of the latest result,
// while the two counters run on over several fetches.
class KeptResults : public ShopImportView {
public:
    void showFetching(const QString&, std::function<void()> c) override { cancel = std::move(c); ++fetching; }
    void showResult(const QString&, const ShopImport& run) override
    {
        messages = run.messages;
        created = int(run.created.size());
        // This counter is what fetch waits for, so it goes up after the other values are in place.
        ++results;
    }
    std::function<void()> cancel;
    QStringList messages;
    int created = 0, fetching = 0, results = 0;
};

class ShopFetch : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The import gets a bare pointer to a member of this fixture, which TearDown takes back
        // before the view is destroyed.
        setShopImportView(&view);
        ASSERT_TRUE(server.listening());
    }
    void TearDown() override
    {
        setShopImportView(nullptr);
        ShopFixture::TearDown();
    }
    // One fetch to its end; the request the server saw.
    QByteArray fetch(ShopOrderImport::Limits limits = {})
    {
        // The import object is local, so the wait below also keeps it alive until the answer has
        // been dealt with.
        ShopOrderImport import;
        import.setLimits(limits);
        // The view serves several fetches in one test, so the end of this one shows as a rise over
        // the count before it, not as a count of one.
        const int before = view.results;
        import.fetchShopOrders();
        EXPECT_TRUE(waitFor([&] { return view.results > before; }, 10'000));
        return server.lastRequest;
    }
    QString base() const { return server.url(QString()).toString(); }

    KeptResults view;
    LoopbackHttpServer server;
};
} // namespace

TEST_F(ShopFetch, NewOrdersAreFetchedFromTheLastOrderNumberOn)
{
    ScopedInstallationValue address(QStringLiteral("ShopAddress"), base());
    // The declaration followed by a byte-order mark, as the shop sends it.
    server.reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\xEF\xBB\xBF<Orders>" + shopOrder(QStringLiteral("17"))
        + "</Orders>";
    // Without an imported shop order the numbering starts at 0.
    EXPECT_TRUE(fetch().startsWith("GET /class-wc-xml_service.php?order_id=0 HTTP/1.1\r\n"));
    EXPECT_EQ(view.created, 1) << view.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(view.fetching, 1);

    // The same answer again: the next request continues after 17 and the order is not made twice.
    EXPECT_TRUE(fetch().startsWith("GET /class-wc-xml_service.php?order_id=17 "));
    EXPECT_EQ(view.created, 0);
    EXPECT_EQ(view.messages, QStringList{QStringLiteral("Bestellung 17 ist schon importiert")});
    // Counts over the whole store, so a second document for order 17 would show up even if the run
    // did not report it.
    int withId = 0;
    for (int i = 0; i < docs().count(); ++i) withId += dicString(docs().dict(i), KEY("OrderId")) == QLatin1String("17");
    EXPECT_EQ(withId, 1);
}

TEST_F(ShopFetch, BrokenAndHostileAnswersMakeNoDocument)
{
    ScopedInstallationValue address(QStringLiteral("ShopAddress"), base());
    const struct {
        const char* what;
        // The members are the status, the body and a flag that makes the server leave the request
        // unanswered. The error 500 comes with a good order, which must not be imported all the
        // same.
        LoopbackHttpServer::Reply reply;
        const char* message;  // the beginning of the last message
    } cases[] = {
        {"empty", {200, QByteArray(), false}, "Bestellungen können nicht vom Shop geladen werden!"},
        {"server error", {500, shopOrders(shopOrder(QStringLiteral("1"))), false}, "HTTP-Status 500"},
        {"huge body", {200, QByteArray(5000, ' ') + shopOrders(shopOrder(QStringLiteral("2"))), false},
         "Die Antwort des Shops ist zu groß"},
        {"no answer", {200, QByteArray(), true}, "Der Shop hat nicht innerhalb"},
        {"entities", {200, "<!DOCTYPE Orders [<!ENTITY a \"x\">]><Orders><Order><BestellNr>&a;</BestellNr></Order></Orders>", false},
         "Error "},
        {"malformed", {200, "<Orders><Order><BestellNr>3</Order>", false}, "Error "},
        {"no UTF-8", {200, "<Orders><Order><Bemerkung>\xFF\xFE</Bemerkung></Order></Orders>", false},
         "Die Antwort des Shops ist kein UTF-8-Text."},
    };
    ShopOrderImport::Limits limits;
    // The 5000 blanks alone exceed this limit, while the other bodies stay below it.
    limits.maxBytes = 4000;
    // Far below the ten seconds that fetch waits, so the unanswered request ends as a result of
    // the import and not as a failure of the helper.
    limits.timeoutMs = 400;
    for (const auto& c : cases) {
        server.reply = c.reply;
        fetch(limits);
        EXPECT_EQ(view.created, 0) << c.what;
        ASSERT_FALSE(view.messages.isEmpty()) << c.what;
        // Earlier messages may precede it; the reason for the failure is the last one.
        EXPECT_TRUE(view.messages.last().startsWith(QString::fromUtf8(c.message)))
            << c.what << ": " << view.messages.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(docs().count(), 0);
}

TEST_F(ShopFetch, OnlyAPlainHttpAddressOfTheShopIsAsked)
{
    // A port is kept and a slash at the end is not doubled. Another scheme, a user name or a query
    // leads to an empty address, as does an empty setting.
    const struct {
        const char* base;
        const char* url;
    } cases[] = {
        {"https://shop.example.org", "https://shop.example.org/class-wc-xml_service.php?order_id=5"},
        {"http://shop.example.org:8080/", "http://shop.example.org:8080/class-wc-xml_service.php?order_id=5"},
        {"ftp://shop.example.org", ""},
        {"file:///etc/passwd", ""},
        {"https://user:pw@shop.example.org", ""},
        {"https://shop.example.org/other?x=1", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShopOrderImport::requestUrl(QString::fromLatin1(c.base), 5).toString(), QString::fromLatin1(c.url))
            << c.base;
    ScopedInstallationValue address(QStringLiteral("ShopAddress"), QStringLiteral("ftp://shop.example.org"));
    prompts.expectMessage();
    ShopOrderImport import;
    import.fetchShopOrders();
    // The refusal comes at once, with a message instead of a result in the view, so there is
    // nothing to wait for.
    EXPECT_FALSE(import.fetching());
    EXPECT_EQ(server.requests, 0);
}
