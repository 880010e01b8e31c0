#include "forms/formats/DefaultLayouts.h"

#include "core/access/RecordAccess.h"
#include "core/richtext/TextAttributes.h"
#include "forms/formats/FormatRecords.h"

#include <QStringList>

namespace {

// The kinds as the documents number them.
enum Kind {
    Angebot = 0, Auftrag = 1, Bestaetigung = 2, Lieferschein = 3, Rechnung = 4, Erinnerung = 5, Mahnung = 6,
    LetzteMahnung = 7, Bestellung = 8, Gutschrift = 9, Brief = 10, Spare = 11, Preisanfrage = 12
};

RichText formText(const QStringList& lines) { return formTextOfLines(lines, 10, 14); }

// The address window, the document's facts on the right and its title.
QStringList head(bool withNumber)
{
    QStringList l = {
        QStringLiteral("#K"),
        QStringLiteral("#K"),
        QStringLiteral("#K"),
        QStringLiteral("#K<KANREDE>"),
        QStringLiteral("#K<KNAME1>"),
        QStringLiteral("#K<KNAME2>"),
        QStringLiteral("#K<KSTRASSE>"),
        QStringLiteral("#K<KORT>"),
        QStringLiteral("#K<KLAND>"),
        QStringLiteral("#K"),
        QStringLiteral("#K<\"Datum:\",R70> <FDATUM,R83>"),
        QStringLiteral("#K<\"Kunden-Nr.:\",R70> <KNUMMER,R83>"),
        QStringLiteral("#K"),
    };
    l << (withNumber ? QStringLiteral("!#K <FART> Nr. <FNR>") : QStringLiteral("!#K <FART>"));
    l << QStringLiteral("#K");
    return l;
}

// The rows every document with lines has: headings, lines, texts, subtotals,
// discount, VAT, the total with the payment terms, weight, the page heads and
// feet. The total stands in both cash-discount rows ("#S" with a discount,
// "#OS" without), since one of them is always placed, also when the document
// shows net amounts or has a lower additional text instead of "#Z".
QStringList lines(bool prices, const QString& terms, const QString& discountTerms)
{
    QStringList l = {
        QStringLiteral("#L<HR>"),
        prices ? QStringLiteral("#L<\"Pos\",0><\"Menge\",R14> <\"Bezeichnung\",20><\"Einzelpreis\",R70><\"Gesamt\",R83>")
               : QStringLiteral("#L<\"Pos\",0><\"Menge\",R14> <\"Bezeichnung\",20>"),
        QStringLiteral("#L<HR>"),
        prices ? QStringLiteral("#A1<FPOS,0><AANZAHL,R14> <AEINHEIT,15><ATEXT,20><AEINZEL,R70><AGESAMT,R83>")
               : QStringLiteral("#A1<FPOS,0><AANZAHL,R14> <AEINHEIT,15><ATEXT,20>"),
        QStringLiteral("#A2<AANZAHL,R14> <AEINHEIT,15><ATEXT,22>"),
        QStringLiteral("#A3<FPOS,0><AANZAHL,R14> <AEINHEIT,15><ATEXT,20> (zur Zeit nicht lieferbar)"),
        QStringLiteral("#A4<FINFOFIX,20>"),
        QStringLiteral("#T<FTEXT,20>"),
        prices ? QStringLiteral("#A5<ATEXT,R70>: <FTEILSUMME,R83>") : QStringLiteral("#A5<ATEXT,20>"),
        // The following pages leave room for their letterhead too.
        QStringLiteral("#P1"),
        QStringLiteral("#P1"),
        QStringLiteral("#P1"),
        QStringLiteral("#P1"),
        QStringLiteral("#P1<FART> Nr. <FNR> vom <FDATUM>, Seite <SEITE>"),
        QStringLiteral("#P1<HR>"),
        QStringLiteral("#P2<\"weiter auf Seite\",R77> <FOLGESEITE,R83>"),
        QStringLiteral("#US"),
        QStringLiteral("#USDie Lieferung erfolgt ohne Umsatzsteuer. USt-IdNr. des Empfängers: <KUMSTID>"),
        QStringLiteral("#Z"),
        QStringLiteral("#G"),
        QStringLiteral("#GGesamtgewicht: <FGEWICHT> kg"),
    };
    if (prices) {
        l << QStringLiteral("#R<\"Rabatt\",R62> <FRAB_PROZ> %<FRABATT,R83>")
          << QStringLiteral("#B1<HR>")
          << QStringLiteral("#B2<\"Summe netto\",R70> <FNETTO,R83>")
          << QStringLiteral("#B3")
          // The net amount stands in a column of its own, so that a large one does not run into the VAT.
          << QStringLiteral("#B4<\"zzgl.\",R44> <MWSTSATZX> % MwSt auf<FNETTOX,R70><FMWSTX,R83>")
          << QStringLiteral("#N<HR>")
          << QStringLiteral("#N<\"Summe netto\",R70> <FNETTO,R83>")
          // Down payments: the total below is what is left to pay.
          << QStringLiteral("#AZ<\"Summe brutto\",R70> <FBRUTTO,R83>")
          << QStringLiteral("#AZ<\"abzüglich Anzahlungen\",R70> <FANZAHLUNG-,R83>");
        for (const char* kind : {"#S", "#OS"}) {
            const QString k = QString::fromLatin1(kind);
            l << k + QStringLiteral("<HR>") << QStringLiteral("!") + k + QStringLiteral(" <\"Gesamtbetrag EUR\",R70> <FREST,R83>");
            const QString t = k == QLatin1String("#S") && !discountTerms.isEmpty() ? discountTerms : terms;
            if (!t.isEmpty()) l << k << k + t;
        }
    } else {
        // The VAT rows are placed whatever the kind shows; here they stay empty.
        l << QStringLiteral("#B1") << QStringLiteral("#B2") << QStringLiteral("#B3") << QStringLiteral("#B4")
          << QStringLiteral("#N") << QStringLiteral("#S<HR>") << QStringLiteral("#OS<HR>");
    }
    return l;
}

// The closing words after the lower additional text.
QStringList closing(const QString& text)
{
    QStringList l = {QStringLiteral("#Y2")};
    if (!text.isEmpty()) l << QStringLiteral("#Y2") + text << QStringLiteral("#Y2");
    l << QStringLiteral("#Y2Mit freundlichen Grüßen");
    return l;
}

const QString payment = QStringLiteral("Zahlbar innerhalb von <FZAHLFRIST> Tagen ohne Abzug.");
const QString discount = QStringLiteral("Zahlbar innerhalb von <FSKONTOFRIST> Tagen mit <FSKONTOSATZ> % Skonto "
                                        "oder innerhalb von <FZAHLFRIST> Tagen ohne Abzug.");

// Invoices and their reminders carry the invoice number, which the e-invoice
// and the bookings name, not the document number.
QStringList byInvoiceNumber(QStringList l)
{
    for (QString& line : l) line.replace(QStringLiteral("Nr. <FNR>"), QStringLiteral("Nr. <FRECHNR>"));
    return l;
}

} // namespace

RichText formTextOfLines(const QStringList& lines, double bodySize, double titleSize)
{
    const auto font = [](const char* name, double size) {
        Dict a;
        a.set(textattr::font(), fontValue(FontChoice{QString::fromLatin1(name), size, std::nullopt}));
        return a;
    };
    RichText t;
    const Dict body = font("Helvetica", bodySize), title = font("Helvetica-Bold", titleSize);
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1Char('!'))) {
            // The keyword keeps the body font: the line's rows take the attributes of their characters.
            const int keyword = int(l.indexOf(QLatin1Char(' ')));
            t.append(l.mid(1, keyword - 1), body);
            t.append(l.mid(keyword + 1), title);
        } else {
            t.append(l, body);
        }
        t.append(QStringLiteral("\n"), body);
    }
    return t;
}

RichText defaultFormText(int kind)
{
    switch (kind) {
    case Brief:
        return formText(head(false) << QStringLiteral("#K<KTXTANR>") << QStringLiteral("#K") << QStringLiteral("#Z")
                                    << closing(QString()));
    case Lieferschein:
        return formText(head(true) + lines(false, QString(), QString())
                        + closing(QStringLiteral("Bitte prüfen Sie die Ware bei Erhalt auf Vollständigkeit.")));
    case Angebot:
        return formText(head(true) + lines(true, QString(), QString())
                        + closing(QStringLiteral("Wir freuen uns auf Ihren Auftrag.")));
    case Preisanfrage:
        return formText(head(true) + lines(false, QString(), QString())
                        + closing(QStringLiteral("Bitte nennen Sie uns Ihre Preise und Lieferzeiten.")));
    case Auftrag:
    case Bestaetigung:
        return formText(head(true) + lines(true, payment, discount)
                        + closing(QStringLiteral("Vielen Dank für Ihren Auftrag.")));
    case Bestellung:
        return formText(head(true) + lines(true, QString(), QString())
                        + closing(QStringLiteral("Bitte bestätigen Sie uns die Bestellung mit dem Liefertermin.")));
    case Gutschrift:
        return formText(head(true) + lines(true, QString(), QString())
                        + closing(QStringLiteral("Den Betrag erstatten wir Ihnen in den nächsten Tagen.")));
    case Erinnerung:
    case Mahnung:
    case LetzteMahnung:
        return formText(byInvoiceNumber(head(true) + lines(true, QString(), QString()))
                        + closing(QStringLiteral("Bitte überweisen Sie den offenen Betrag der Rechnung Nr. <FRECHNR> "
                                                 "umgehend. Haben Sie schon gezahlt, betrachten Sie dieses Schreiben "
                                                 "bitte als gegenstandslos.")));
    case Rechnung:
    case Spare:
    default:
        return formText(byInvoiceNumber(head(true) + lines(true, payment, discount))
                        + closing(QStringLiteral("Vielen Dank für Ihren Auftrag.")));
    }
}

Dict defaultFormLayout()
{
    Dict layout = newFormatContent(std::nullopt);
    dicSetLong(layout, KEY("Link"), 1);
    dicSetString(layout, KEY("Name"), QStringLiteral("Standard"));
    for (int k = 0; k < formatKindCount; ++k)
        formatKindDict(layout, k)->set(KEY("Text"), Value(defaultFormText(k)));
    return layout;
}
