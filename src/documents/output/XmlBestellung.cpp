/*
 * Turns a purchase order with a single line into an XML order, returned as bytes. xmlBestellung
 * first refuses a document that does not fit the format, then lists the elements from top to
 * bottom and joins them. The helpers see to indentation, escaping and the form of amounts, while
 * the orderer's data come from the settings at each call.
 */
#include "documents/output/XmlBestellung.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/store/Articles.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/units/DayNumbers.h"
#include "documents/lines/LinePrices.h"
#include "documents/store/Documents.h"

#include <QDate>
#include <QStringList>
#include <cstdlib>

namespace {
// Applied once, inside element(); a value escaped before that would come out escaped twice.
QString escaped(const QString& s) { return s.toHtmlEscaped(); }

// An empty value still gives its tag, in the self-closing form, so a missing setting does not
// change the structure. The texts are filled in by one arg call: a "%1" inside a value stays as it
// is, where chained calls would replace it.
QString element(const QString& indent, const char* name, const QString& value)
{
    const QString n = QString::fromLatin1(name);
    if (value.isEmpty()) return QStringLiteral("%1<%2/>").arg(indent, n);
    return QStringLiteral("%1<%2>%3</%2>").arg(indent, n, escaped(value));
}

QString setting(const char* key) { return prefString(Key(key)); }

// Exact, without an exponent, trailing zeros dropped: 12, 12.5, 1234567.89.
QString plainAmount(int64_t cents)
{
    QString s = QStringLiteral("%1%2").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(std::llabs(cents) / 100);
    const int64_t rest = std::llabs(cents) % 100;
    // 1200 cents ends here as 12. Below, 1250 becomes 12.50 and loses one zero, and 1205 stays
    // 12.05; more than one zero cannot be left to drop.
    if (rest == 0) return s;
    s += QStringLiteral(".%1").arg(rest, 2, 10, QLatin1Char('0'));
    if (s.endsWith(QLatin1Char('0'))) s.chop(1);
    return s;
}
} // namespace

std::optional<QByteArray> xmlBestellung(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return std::nullopt;
    Dict d = docs.dict(index);
    const Array lines = dicArray(d, KEY("FormArtklArray"));
    // The text below has room for one position only, so further lines would be lost.
    if (lines.size() != 1) {
        errBox(QStringLiteral("Das Formular hat weniger oder mehr als eine Position!"));
        return std::nullopt;
    }
    const Dict line = lines.at(0).toDict();
    // The line supplies price and quantity, the article itself the EAN, so the order needs both.
    const std::optional<Dict> article = findArtklByLink(articles(), Link(dicLong(line, KEY("ArtklLink"))));
    if (!article) {
        errBox(QStringLiteral("Der Stammartikel konnte nicht gefunden werden!"));
        return std::nullopt;
    }
    const QDate today = qdateOfDayNumber(todayDayNumber());
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(today.year())
                             .arg(today.month(), 2, 10, QLatin1Char('0'))
                             .arg(today.day(), 2, 10, QLatin1Char('0'));
    // Only the currency has a fallback; the other settings go out as empty elements when they are
    // missing.
    QString currency = setting("XmlBestellWaehrung");
    if (currency.isEmpty()) currency = QStringLiteral("EUR");
    const QString i1(2, QLatin1Char(' ')), i2(4, QLatin1Char(' ')), i3(6, QLatin1Char(' '));
    // The nesting is kept by hand: an opening entry needs its closing one further down, and the
    // order here is the order in the output. The quantity is kept in hundredths, so 300 goes out
    // as 3 copies.
    const QStringList text{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
        QStringLiteral("<order>"),
        element(i1, "customer_id", setting("XmlBestellKundenNr")),
        element(i1, "order_number", QString::number(r->fFakt_nr)),
        element(i1, "email", setting("XmlBestellEmail")),
        element(i1, "phone_nummer", QString()),
        i1 + QStringLiteral("<delivery>"),
        element(i2, "shipping_date", date),
        element(i2, "company", setting("XmlBestellFirma")),
        element(i2, "salutation", setting("XmlBestellAnrede")),
        element(i2, "firstname", setting("XmlBestellVorname")),
        element(i2, "name", setting("XmlBestellName")),
        element(i2, "name2", QString()),
        element(i2, "name3", QString()),
        element(i2, "street", setting("XmlBestellStrasse")),
        element(i2, "zip", setting("XmlBestellPLZ")),
        element(i2, "city", setting("XmlBestellOrt")),
        element(i2, "country", setting("XmlBestellLand")),
        i2 + QStringLiteral("<position>"),
        element(i3, "article_id", dicString(*article, KEY("ArtklEAN"))),
        element(i3, "description", QString()),
        element(i3, "netprice", plainAmount(lineEkNetto(line, true, 100))),
        element(i3, "currency", currency),
        element(i3, "copies", QString::number(dicLong(line, KEY("ArtklAnzahl")) / 100)),
        i2 + QStringLiteral("</position>"),
        i1 + QStringLiteral("</delivery>"),
        QStringLiteral("</order>"),
    };
    // The first three bytes are the UTF-8 byte order mark, put in front of the text once it is
    // encoded.
    return QByteArray("\xEF\xBB\xBF") + (text.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
