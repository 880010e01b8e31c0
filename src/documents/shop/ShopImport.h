#pragma once
#include "contacts/functions/PersonLookups.h"
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class Articles;
class Documents;
class Persons;

// The catalogue of the order-file variant: which articles a configured
// product and its options are made of. The firm keeps its own rows.
struct ShopProducts {
    struct Product {
        QString type, processing, mainNr;
        QStringList furtherNrs;  // up to three
    };
    struct Option {
        QString text, nr;
    };
    std::vector<Product> products;
    std::vector<Option> hintergrund, zusatzoption, befestigung, rueckseite;
    QString separatorNr, shippingNr;
    // %1 height, %2 width.
    QString mainText = QStringLiteral("%1 x %2 cm");
};

// One import run: where orders go, what it did and what went wrong. The
// messages are what the user reads at the end, in German.
struct ShopImport {
    ShopImport(Documents& d, Persons& p, Articles& a) : docs(d), pers(p), arts(a) {}
    Documents& docs;
    Persons& pers;
    Articles& arts;
    bool orderFiles = false;  // the order-file variant: lines by product, kind offer
    const ShopProducts* products = nullptr;
    // The installation's switches ("OrderImport/..." set to "1").
    bool payer = false;        // the payment method becomes the customer's too
    bool compactDate = false;  // the order date is written "yyyyMMdd"
    bool skipUnknown = false;  // a line of an unknown article number is dropped, not made "Dummy"
    bool companyFlag = false;  // an order file's address decides "IsFirma" also without the field
    bool groupsChanged = false;  // a customer joined a group: the members are recounted at the end
    QStringList messages;
    std::vector<Link> created;  // the documents made, in order
    int refused = 0;            // orders that made no document
    int duplicates = 0;         // orders imported before
    // The shop order numbers of the documents that are not deleted, once per run.
    std::optional<QSet<QString>> knownOrderIds;
    // The customers by shop number, e-mail and name, once per run.
    std::optional<ShopPersonIndex> personIndex;
};

// Decimal text × 100, rounded half away from zero; "," and "." as the
// program reads decimals. -1 for an empty text; none for a text that is no
// number (or too large for an amount).
std::optional<int64_t> parseShopHundredths(const QString& text);
int64_t parseHundredths(const QString& text);

// The wanted column (0 alpha-2, 1 alpha-3, 2 name) of the country whose code
// or name equals the dictionary's "Land" exactly; an unknown one is reported
// and comes back as given.
QString countryLookup(ShopImport& run, const Dict& address, int column);
// Whether the delivery country (else the billing country) is an EU member.
bool isEuPerson(const Dict& person);

// Stores the text unless it is empty or only differs in spelling (upper
// case, umlauts spelt out; with nameFlag both as first name first), except
// that a last-name-first form replaces one without. Answers whether it stored.
bool updateImportField(Dict& d, Key key, const QString& text, bool nameFlag);
// Copies an order address into address idx (0 billing, 1 delivery) of the person.
void fillImportAddress(ShopImport& run, Dict& person, int idx, Dict address);
// The customer of the order, found (by shop number, e-mail, then name and
// street) or new; created tells which. None when the order names nobody.
std::optional<Dict> findOrCreateImportKunde(ShopImport& run, Dict& order, bool* created = nullptr);

// Turns the order into a document: customer, lines, payment method, totals,
// compared with the shop's total. The document is stored only when complete;
// an order that is malformed, names no customer, has no line or was
// imported before makes none (and no new customer). Answers the document's
// index or -1.
int importOrderToFaktur(ShopImport& run, Dict& order);

// The shop order number to continue from: the largest over the documents
// that are not deleted, 0 when none.
int64_t lastShopOrderId(const Documents& docs);

// Reads the orders of a shop answer or an order file (the variant decides the
// reader) and imports each; answers whether the whole text was read (else
// the parse error is among the messages; orders before it stay imported).
bool importShopXml(ShopImport& run, const QByteArray& xml);
