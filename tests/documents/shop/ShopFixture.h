/*
 * Prepares a company for the shop tests and builds the order XML they import. SetUp puts in one
 * form layout and two articles whose numbers and prices fit the order that shopOrder writes, so
 * that the default order comes out at the total it states. After a run, made turns the links of
 * the new documents into indexes, and personOf leads from such an index to the customer.
 */
#pragma once
#include "documents/totals/TotalsFixture.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "documents/shop/ShopImport.h"
#include "documents/shop/ShopOrderImport.h"
#include "documents/store/FaktLookups.h"
#include "forms/formats/DefaultLayouts.h"

// A company with the installation's form layout and a few numbered
// articles, into which shop orders are imported.
class ShopFixture : public TotalsFixture {
protected:
    void SetUp() override
    {
        // The base comes first: the lines below already use its documents and articles.
        TotalsFixture::SetUp();
        Array formats = docs().formularFormatArray();
        formats.clear();
        formats.append(Value(defaultFormLayout()));
        // Prices are in cents. Ten screws at 119 and one drill at 11900 less 2 % give 1190 + 11662
        // = 12852, the 128.52 that shopOrder has as its default total.
        screw = numbered("A-100", QStringLiteral("Schraube M8"), 119);
        drill = numbered("B-200", QStringLiteral("Bohrmaschine"), 11900);
    }
    Dict numbered(const char* nr, const QString& name, int64_t price)
    {
        Dict a = article(name, price);
        dicSetString(a, KEY("ArtklNr"), QString::fromLatin1(nr));
        // The number is set after article() has returned, so the store is told of the change.
        arts->store().setChanged(a);
        return a;
    }
    // The documents the run made, by index.
    std::vector<int> made(const ShopImport& run)
    {
        std::vector<int> out;
        for (Link l : run.created) out.push_back(findFakturByLink(docs(), l));
        return out;
    }
    int personCount() const { return pers->store().count(); }
    // The document must have a customer that exists, since the result of the lookup is
    // dereferenced unchecked.
    Dict personOf(int doc) { return *pers4Link(*pers, docs().record(doc)->fPersLink); }

    Dict screw, drill;
};

// An order of the shop's second dialect; fields can be left out or changed by name.
inline QByteArray shopOrder(const QString& id, const QString& total = QStringLiteral("128.52"),
                            const QString& extra = QString(), const QString& email = QStringLiteral("erika@example.org"))
{
    // The texts go in unescaped, so a caller passes them ready for XML. extra stands last in the
    // order, after the regular elements, and can therefore repeat one of them with another value.
    return QStringLiteral(
               "<Order><BestellNr>%1</BestellNr><ShopKdNr>K-77</ShopKdNr><Bestelldatum>2026-12-20</Bestelldatum>"
               "<Zahlungsart>kreditkarte</Zahlungsart><Bemerkung>Bitte klingeln</Bemerkung><Gesamtsumme>%2</Gesamtsumme>"
               "<Rechnung><Anrede>Frau</Anrede><Vorname>Erika</Vorname><Nachname>Muster</Nachname>"
               "<Email>%4</Email><Strasse>Lindenweg 3</Strasse><PLZ>12345</PLZ><Stadt>Musterstadt</Stadt>"
               "<Land>DE</Land></Rechnung>"
               "<Lieferadresse><Vorname>Max</Vorname><Nachname>Muster</Nachname><Strasse>Am Hang 1</Strasse>"
               "<PLZ>54321</PLZ><Stadt>Bergdorf</Stadt><Land>AT</Land></Lieferadresse>"
               "<Artikel><Item><Artikelnr>A-100</Artikelnr><Anzahl>10</Anzahl></Item>"
               "<Item><Artikelnr>B-200</Artikelnr><Anzahl>1</Anzahl><RabattProz>2</RabattProz></Item></Artikel>"
               "%3</Order>")
        .arg(id, total, extra, email)
        .toUtf8();
}
inline QByteArray shopOrders(const QByteArray& orders) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Orders>" + orders + "</Orders>"; }
