/*
 * Turns two XML order formats into order dictionaries. The start of an element builds an empty
 * order or line, the end of one copies its text through a table from path to key, and the end of
 * the order element hands the whole order to the sink. Both readers share storeFields and newOrder
 * and differ in their table and in how lines come about. Copies of a Dict or Array have to refer
 * to the same data, because lines are appended empty and filled afterwards through line_.
 */
#include "documents/shop/ShopOrderReaders.h"

#include "core/access/RecordAccess.h"

#include "core/units/DayNumbers.h"

#include <QDate>
#include <iterator>

namespace {
// Where a value goes: into the order itself, its "AdrDic", its "LieferDic" or the line being read.
enum class Target { order, billing, delivery, line };
enum class Form { text, date, trimmedEnd };

// One row takes an element's text to one key. Paths are compared whole and with their case, so
// "/orders/order/id" and "/Orders/Order/id" are different elements and each dialect needs its own
// rows.
struct Field {
    const char* path;
    Target target;
    const char* key;
    Form form = Form::text;
};

// Upper bounds of what one order may carry, so that a hostile answer cannot
// grow the documents without end.
constexpr int maxLines = 1000;
// In characters; a longer text is cut to this length and kept, whereas too many lines stop the
// reading.
constexpr int maxFieldLength = 4000;

// Rows of both dialects lead to the same keys, for example payment/kto and Konto/IBAN both to
// "Konto", so the sink need not know which dialect was read. If several elements fill one key, the
// one that ends last wins.
const Field shopFields[] = {
    {"/orders/order/id", Target::order, "OrderId"},
    {"/Orders/Order/BestellNr", Target::order, "OrderId"},
    {"/Orders/Order/ShopKdNr", Target::order, "ShopKdNr"},
    {"/Orders/Order/Kundengruppe", Target::order, "ImportPersGroup"},
    {"/Orders/Order/OhneUmst", Target::order, "ImportOhneUmst"},
    {"/Orders/Order/Rechnung/UST-ID", Target::order, "UmstId"},
    {"/orders/order/payment/name", Target::order, "Inhaber"},
    {"/Orders/Order/Konto/Inhaber", Target::order, "Inhaber"},
    {"/orders/order/payment/kto", Target::order, "Konto"},
    {"/Orders/Order/Konto/IBAN", Target::order, "Konto"},
    {"/orders/order/payment/blz", Target::order, "BLZ"},
    {"/Orders/Order/Konto/BIC", Target::order, "BLZ"},
    {"/Orders/Order/Konto/Bank", Target::order, "Bank"},
    {"/Orders/Order/Konto/MandatsID", Target::order, "MandatId"},
    {"/Orders/Order/Konto/Ausstellung", Target::order, "MandatDatum"},
    {"/Orders/Order/Bestelldatum", Target::order, "ImportDate"},
    {"/orders/order/payment/method", Target::order, "ImportZahlart"},
    {"/Orders/Order/Zahlungsart", Target::order, "ImportZahlart"},
    {"/orders/order/comment", Target::order, "Remark"},
    {"/Orders/Order/Bemerkung", Target::order, "Remark"},
    {"/Orders/Order/Gesamtsumme", Target::order, "ImportGesammtsumme"},
    {"/orders/order/billTo/firstname", Target::billing, "Vorname"},
    {"/Orders/Order/Rechnung/Vorname", Target::billing, "Vorname"},
    {"/orders/order/billTo/lastname", Target::billing, "Nachname"},
    {"/Orders/Order/Rechnung/Nachname", Target::billing, "Nachname"},
    {"/Orders/Order/Rechnung/Firmenname", Target::billing, "Name2"},
    {"/orders/order/billTo/phone", Target::billing, "Telefon"},
    {"/Orders/Order/Rechnung/Telefon", Target::billing, "Telefon"},
    {"/Orders/Order/Rechnung/Mobil", Target::billing, "Mobil"},
    {"/Orders/Order/Rechnung/Fax", Target::billing, "Fax"},
    {"/orders/order/billTo/email", Target::billing, "E-Mail"},
    {"/Orders/Order/Rechnung/Email", Target::billing, "E-Mail"},
    {"/Orders/Order/Rechnung/Geburtsdatum", Target::billing, "Geburtstag", Form::date},
    {"/orders/order/billTo/address", Target::billing, "Strasse"},
    {"/Orders/Order/Rechnung/Strasse", Target::billing, "Strasse"},
    {"/orders/order/billTo/zip", Target::billing, "PLZ"},
    {"/Orders/Order/Rechnung/PLZ", Target::billing, "PLZ"},
    {"/orders/order/billTo/city", Target::billing, "Ort"},
    {"/Orders/Order/Rechnung/Stadt", Target::billing, "Ort"},
    {"/orders/order/billTo/country", Target::billing, "Land"},
    {"/Orders/Order/Rechnung/Land", Target::billing, "Land"},
    {"/Orders/Order/Rechnung/Anrede", Target::billing, "Titel"},
    {"/Orders/Order/Lieferadresse/Vorname", Target::delivery, "Vorname"},
    {"/Orders/Order/Lieferadresse/Nachname", Target::delivery, "Nachname"},
    {"/Orders/Order/Lieferadresse/Telefon", Target::delivery, "Telefon"},
    {"/Orders/Order/Lieferadresse/Mobil", Target::delivery, "Mobil"},
    {"/Orders/Order/Lieferadresse/Fax", Target::delivery, "Fax"},
    {"/Orders/Order/Lieferadresse/Strasse", Target::delivery, "Strasse"},
    {"/Orders/Order/Lieferadresse/PLZ", Target::delivery, "PLZ"},
    {"/Orders/Order/Lieferadresse/Land", Target::delivery, "Land"},
    {"/Orders/Order/Lieferadresse/Firmenname", Target::delivery, "Name2"},
    {"/Orders/Order/Lieferadresse/Email", Target::delivery, "E-Mail"},
    {"/Orders/Order/Lieferadresse/Stadt", Target::delivery, "Ort"},
    {"/Orders/Order/Lieferadresse/Anrede", Target::delivery, "Titel"},
    {"/Orders/Order/Lieferadresse/Geburtsdatum", Target::delivery, "Geburtstag", Form::date},
    {"/orders/order/items/item/artNum", Target::line, "ArtklNr"},
    {"/Orders/Order/Artikel/Item/Artikelnr", Target::line, "ArtklNr"},
    {"/orders/order/items/item/quantity", Target::line, "ArtklAnzahl"},
    {"/Orders/Order/Artikel/Item/Anzahl", Target::line, "ArtklAnzahl"},
    {"/orders/order/items/item/productName", Target::line, "ArtklBezeich"},
    {"/orders/order/items/item/price", Target::line, "ArtklPreis"},
    {"/Orders/Order/Artikel/Item/RabattProz", Target::line, "FormArtklRabatt"},
};

// The elements all lie directly under "/response", so only the target column tells order, address
// and line apart. The salutation has two rows because it is kept under both "Anrede" and "Titel".
// A row for the delivery address would have no dictionary to go to, as this reader's orders are
// made without "LieferDic".
const Field fileFields[] = {
    {"/response/number", Target::order, "OrderId"},
    {"/response/type", Target::line, "Type"},
    {"/response/product", Target::line, "Verarbeitung"},
    {"/response/width", Target::line, "Breite", Form::trimmedEnd},
    {"/response/quantity", Target::line, "ArtklAnzahl", Form::trimmedEnd},
    {"/response/height", Target::line, "Hoehe"},
    {"/response/price_tiers", Target::order, "StaffelAnz"},
    {"/response/custom_price_tier", Target::order, "StaffelIdv"},
    {"/response/border", Target::line, "Umrandung"},
    {"/response/background", Target::line, "Hintergrund"},
    {"/response/additional", Target::line, "Zusatzoption"},
    {"/response/fastening", Target::line, "Befestigung"},
    {"/response/back", Target::line, "Rueckseite"},
    {"/response/salutation", Target::billing, "Anrede"},
    {"/response/salutation", Target::billing, "Titel"},
    {"/response/name", Target::billing, "Name1"},
    {"/response/company", Target::billing, "Firma"},
    {"/response/phone", Target::billing, "Telefon"},
    {"/response/email", Target::billing, "E-Mail"},
    {"/response/device", Target::order, "Device"},
    {"/response/utm_medium", Target::order, "Medium"},
    {"/response/utm_source", Target::order, "Source"},
    {"/response/utm_content", Target::order, "Content"},
    {"/response/utm_term", Target::order, "Term"},
    {"/response/utm_campaign", Target::order, "Campaign"},
};

// Cuts at the end only; leading blanks stay. "120" followed by a blank and a line feed becomes
// "120", and a text of nothing but blanks becomes empty, as n stops at 0.
QString trimmedEnd(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == u' ' || s[n - 1] == u'\t' || s[n - 1] == u'\n' || s[n - 1] == u'\r')) --n;
    s.truncate(n);
    return s;
}

// Stores every field of the table whose path is the element's; answers whether one was.
bool storeFields(const Field* begin, const Field* end, const QString& path, const QString& text, Dict& order,
                 Dict& line)
{
    bool stored = false;
    for (const Field* f = begin; f != end; ++f) {
        // The loop goes on after a match, since one path can have several rows, as
        // /response/salutation does.
        if (path != QLatin1String(f->path)) continue;
        stored = true;
        Dict target = order;
        switch (f->target) {
        case Target::order: target = order; break;
        // newOrder has already put this dictionary into the order, so what is written to target
        // shows up in the order.
        case Target::billing: target = dicDict(order, KEY("AdrDic")); break;
        case Target::delivery: target = dicDict(order, KEY("LieferDic")); break;
        case Target::line: target = line; break;
        }
        const Key key(f->key);
        // Cut before the form is applied, so trimming and date reading see at most 4000
        // characters.
        const QString value = text.left(maxFieldLength);
        switch (f->form) {
        case Form::text: dicSetString(target, key, value); break;
        case Form::trimmedEnd: dicSetString(target, key, trimmedEnd(value)); break;
        case Form::date: {
            // The day must exist in the calendar: "1980-02-29" is stored, "1981-02-29" is not.
            const QDate day = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd"));
            if (!day.isValid()) {
                // Removing the key keeps a date from an earlier element of the same path from
                // standing in for the unreadable one.
                target.remove(key);
                break;
            }
            dicSetDate(target, key, dateOfDayNumber(dayNumberOfQDate(day)));
            break;
        }
        }
    }
    return stored;
}

// Puts the nested containers in place before any field arrives, because the readers and
// storeFields fetch them by key and write straight into them.
Dict newOrder(bool withDelivery)
{
    Dict order;
    order.set(KEY("AdrDic"), Value(Dict()));
    if (withDelivery) order.set(KEY("LieferDic"), Value(Dict()));
    order.set(KEY("ArtikelArray"), Value(Array()));
    return order;
}
} // namespace

// The start of an order drops whatever was held before and begins with fresh dictionaries; the
// start of an item adds a line to the order. Items count only inside an order.
void ClImportMorvikZelvorXML::elementStarted()
{
    const QString& p = path();
    if (p == QLatin1String("/orders/order") || p == QLatin1String("/Orders/Order")) {
        order_ = newOrder(true);
        line_ = Dict();
        inOrder_ = true;
    } else if (inOrder_ && (p == QLatin1String("/orders/order/items/item") || p == QLatin1String("/Orders/Order/Artikel/Item"))) {
        Array lines = dicArray(order_, KEY("ArtikelArray"));
        // Checked before appending: the 1000th line is still taken, the next one finds 1000 lines
        // and stops.
        if (lines.size() >= maxLines) {
            stop(QStringLiteral("Bestellung mit mehr als %1 Artikeln").arg(maxLines));
            return;
        }
        // It has to be a new Dict rather than an emptied one, since the previous line's data
        // already belongs to the order.
        line_ = Dict();
        lines.append(Value(line_));
    }
}

// Child elements end before their parent, so by the time the order element ends its fields and
// lines are all stored.
void ClImportMorvikZelvorXML::elementEnded()
{
    if (!inOrder_) return;
    const QString& p = path();
    if (p == QLatin1String("/orders/order") || p == QLatin1String("/Orders/Order")) {
        inOrder_ = false;
        // The names can be joined only now, as either may come first or be missing. "Meier" and
        // "Anna" give "Meier<Anna", a last name alone gives "Meier<", and with neither "Name1" is
        // not set here.
        for (Key k : {KEY("AdrDic"), KEY("LieferDic")}) {
            Dict adr = dicDict(order_, k);
            const QString last = dicString(adr, KEY("Nachname")), first = dicString(adr, KEY("Vorname"));
            if (!last.isEmpty() || !first.isEmpty()) dicSetString(adr, KEY("Name1"), last + QLatin1Char('<') + first);
        }
        // order_ is replaced before the sink runs, so the reader keeps no hold on an order that
        // has been handed over.
        Dict finished = order_;
        order_ = Dict();
        if (sink_) sink_(finished);
        return;
    }
    storeFields(std::begin(shopFields), std::end(shopFields), p, text(), order_, line_);
}

// The format has no item elements, so the single line is made together with the order and takes
// all line fields. Its "PicArray" starts empty and no row of fileFields fills it.
void ClImportOskerudXML::elementStarted()
{
    if (path() != QLatin1String("/response")) return;
    order_ = newOrder(false);
    line_ = Dict();
    line_.set(KEY("PicArray"), Value(Array()));
    dicArray(order_, KEY("ArtikelArray")).append(Value(line_));
    inOrder_ = true;
}

// Nothing is joined at the end here, because "Name1" arrives as one text from /response/name.
void ClImportOskerudXML::elementEnded()
{
    if (!inOrder_) return;
    if (path() == QLatin1String("/response")) {
        inOrder_ = false;
        Dict finished = order_;
        order_ = Dict();
        if (sink_) sink_(finished);
        return;
    }
    storeFields(std::begin(fileFields), std::end(fileFields), path(), text(), order_, line_);
}
