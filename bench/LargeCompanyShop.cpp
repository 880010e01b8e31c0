// Web-shop orders of the company's own articles (active ones), as the shop's order service
// answers them.
#include "LargeCompany.h"

#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"

#include <random>

namespace bench {

// Returns the orders as UTF-8 XML with consecutive ids from firstOrderId, each with 1 to 5 items.
// The store needs at least one active, undeleted article with a number, because the draw for an
// item is repeated until it finds one.
QByteArray makeShopOrders(const Articles& arts, int count, int64_t firstOrderId, uint32_t seed)
{
    std::mt19937 rnd(seed);
    const int articleCount = arts.store().count();
    static const char* const firstNames[] = {"Anna", "Bernd", "Clara", "Dieter", "Eva", "Frank", "Gisela", "Hans"};
    static const char* const lastNames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner"};
    static const char* const towns[] = {"Berlin", "Hamburg", "München", "Köln", "Wien", "Zürich"};
    static const char* const countries[] = {"DE", "DE", "DE", "AT", "CH", "NL"};
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orders>\n";
    for (int n = 0; n < count; ++n) {
        // One customer in three orders again under the same e-mail address.
        const int customer = (rnd() % 3 == 0 && n > 0) ? int(rnd() % uint32_t(n)) : n;
        // From here on the billing data depends on `customer` alone, not on n, so a returning
        // customer gets the same name, address and phone again.
        const int t = customer % 6;
        QByteArray items;
        const int lines = 1 + int(rnd() % 5);
        for (int l = 0; l < lines; ++l) {
            Dict a = arts.store().dict(int(rnd() % uint32_t(articleCount)));
            // The shop sells only what the firm still sells.
            while (dicBool(a, KEY("Inaktiv")) || dicBool(a, KEY("Deleted")) || dicString(a, KEY("ArtklNr")).isEmpty())
                a = arts.store().dict(int(rnd() % uint32_t(articleCount)));
            const int64_t qty = 1 + rnd() % 10;
            const int64_t price = 100 + rnd() % 50000;  // gross cents
            // The price is written with a point and two decimals; the padding keeps 1205 cents at
            // 12.05 where it would otherwise read 12.5.
            items += "<item><artNum>" + dicString(a, KEY("ArtklNr")).toUtf8() + "</artNum><quantity>" + QByteArray::number(qty)
                + "</quantity><productName>Artikel</productName><price>" + QByteArray::number(price / 100) + '.'
                + QByteArray::number(price % 100).rightJustified(2, '0') + "</price></item>";
        }
        // Customer 9, for example, becomes Bernd "Schneider 9" (9 % 8 = 1, 9 % 7 = 2), Weg 10, zip
        // 10009. The remainder by 89999 keeps the zip at five digits, 10000 to 99998.
        out += "<order><id>" + QByteArray::number(firstOrderId + n) + "</id><billTo><firstname>"
            + firstNames[customer % 8] + "</firstname><lastname>" + lastNames[customer % 7] + ' '
            + QByteArray::number(customer) + "</lastname><email>kunde" + QByteArray::number(customer)
            + "@example.org</email><phone>030 " + QByteArray::number(100000 + customer) + "</phone><address>Weg "
            + QByteArray::number(customer % 200 + 1) + "</address><zip>" + QByteArray::number(10000 + customer % 89999)
            + "</zip><city>" + towns[t] + "</city><country>" + countries[t] + "</country></billTo>"
            + "<payment><method>Kreditkarte</method></payment><comment>Bestellung " + QByteArray::number(n)
            + "</comment><items>" + items + "</items></order>\n";
    }
    return out + "</orders>\n";
}

} // namespace bench
