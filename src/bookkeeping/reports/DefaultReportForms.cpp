/*
 * Builds the text of the default forms as lists of lines, where a line opens with its kind ("#K",
 * "#D", "#Z") and goes on with fields in angle brackets. Shared helpers supply the head, the ruled
 * column headings and the page head, a switch adds the lines of the one report, and formText()
 * turns the list into rich text. The kinds are the contract with the put functions in
 * ReportRows.cpp, which ask for rows by them, so a kind renamed here has to change there too.
 */
#include "bookkeeping/reports/DefaultReportForms.h"

#include "bookkeeping/reports/ReportNames.h"
#include "forms/formats/DefaultLayouts.h"
#include "core/richtext/TextAttributes.h"

#include <QStringList>

namespace {

// The two numbers are given here alone, so that the forms come out alike.
RichText formText(const QStringList& lines) { return formTextOfLines(lines, 9, 13); }

// The title, the firm, the period and the day of the print.
QStringList head(const QString& title)
{
    // These lines share the kind "#K" with those of columns(), because the put functions ask for
    // "#K" once, before the first record. The title may hold fields of its own, as "<GKTONR>
    // <GNAME>" in the booking lists; they need the account in recordContext before "#K" is placed.
    return {QStringLiteral("!#K ") + title, QStringLiteral("#K<LNAME1>"),
            QStringLiteral("#KZeitraum: <ZEITRAUM><\"Stand vom\",R70> <DATUM,R83,D>"), QStringLiteral("#K")};
}

// The head of every page after the first (not for the balance sheet, whose "#P" lines would find it).
QStringList pageHead(const QString& title)
{
    return {QStringLiteral("#P1<LNAME1>: ") + title + QStringLiteral(", <ZEITRAUM><\"Seite\",R78> <SEITE,R83>"),
            QStringLiteral("#P1<HR>")};
}

QStringList columns(const QString& headings)
{
    return {QStringLiteral("#K<HR>"), QStringLiteral("#K") + headings, QStringLiteral("#K<HR>")};
}

// The positions repeat those of bookingRow and inputVatRow (Brutto and BBRUTTO both at R83), so a
// column has to be moved in the three strings together. arg() fills just the %1, the heading of
// the account column: with "Konto" it becomes <"Konto",40>. The percent sign in "USt %" stays,
// since no digit follows it.
const QString bookingColumns = QStringLiteral(
    "<\"Datum\",0><\"Nr.\",R15><\"Text\",17><\"%1\",40><\"USt %\",R52><\"Netto\",R63><\"USt\",R73><\"Brutto\",R83>");
// Has no kind in front: the caller adds it, "#B" for the list of one contra account, "#B2" for the
// VAT lists, where "#B1" belongs to inputVatRow.
const QString bookingRow =
    QStringLiteral("<BDATUM,0,D><BNR,R15><BTEXT,17,22><GABK,40,8><BSATZ,R52><BNETTO,R63><BMWST,R73><BBRUTTO,R83>");
// A booking on the input-VAT account is VAT as a whole.
const QString inputVatRow =
    QStringLiteral("<BDATUM,0,D><BNR,R15><BTEXT,17,22><GABK,40,8><\"Vorst.\",R52><BBRUTTO,R73><BBRUTTO,R83>");

} // namespace

// The kinds of a tag's lines have to match what putKontoReport() asks for under the same tag.
RichText defaultKontoReportForm(int tag)
{
    const QString name = kontoReportName(tag);
    QStringList l;
    switch (tag) {
    case KontoReport::geldkontenUebersicht:
        // putKontenUebersicht() places "#D" per account, with the account and its group in
        // recordContext, and then "#Z" once, so the "#Z" lines with their rule form one closing
        // block.
        l << head(name)
          << columns(QStringLiteral("<\"Nr.\",0><\"Konto\",6><\"Gruppe\",44><\"Anfangsbestand\",R66><\"Bestand\",R83>"))
          << QStringLiteral("#D<GKTONR,0><GNAME,6,28> <GPRIV_GELD><GGRUPPENR,44><GANFANG,R66><GSTAND,R83>")
          << QStringLiteral("#Z<HR>") << QStringLiteral("#ZSumme Aktiva<PGES_AKTIVA,R83>")
          << QStringLiteral("#ZSumme Passiva<PGES_PASSIVA,R83>") << QStringLiteral("#ZVermögen<PVERMOEGEN,R83>")
          << pageHead(name);
        break;
    case KontoReport::gegenkontenUebersicht:
        // Uses the same kinds as the overview of the money accounts, since one put function serves
        // both.
        l << head(name)
          << columns(QStringLiteral("<\"Nr.\",0><\"Konto\",6><\"Gr.\",33><\"USt %\",R42><\"Privat %\",R51>"
                                    "<\"Netto\",R61><\"USt\",R72><\"Brutto\",R83>"))
          << QStringLiteral("#D<GKTONR,0><GNAME,6,26><GGRUPPENR,33><GUMSTSATZ,R42><GPRIV_PROZ,R51><GNETTO,R61>"
                            "<GUMST,R72><GBRUTTO,R83>")
          << QStringLiteral("#Z<HR>") << QStringLiteral("#ZBeträge ohne den privaten Anteil")
          << QStringLiteral("#ZEinnahmen (geschäftlich)<PGES_HABEN,R83>")
          << QStringLiteral("#ZAusgaben (geschäftlich)<PGES_SOLL,R83>")
          << QStringLiteral("#ZEinnahmen (privat)<PPRIV_GES_HABEN,R83>")
          << QStringLiteral("#ZAusgaben (privat)<PPRIV_GES_SOLL,R83>") << pageHead(name);
        break;
    case KontoReport::buchungenGeldkonten:
        // The two row kinds differ in one field: "#D" prints the amount under Ausgabe at R72, "#E"
        // under Einnahme at R61, and putGeldkontoBuchungen() picks one by the direction of the
        // money. The page head takes the plain name without account fields, because
        // recordContext.konto holds the booking's other account while the rows are placed.
        l << head(QStringLiteral("Buchungen Geldkonto <GKTONR> <GNAME>"))
          << columns(QStringLiteral("<\"Datum\",0><\"Nr.\",R15><\"Text\",17><\"Gegenkonto\",42><\"Einnahme\",R61>"
                                    "<\"Ausgabe\",R72><\"Saldo\",R83>"))
          << QStringLiteral("#D<BDATUM,0,D><BNR,R15><BTEXT,17,24><GABK,42,9><BBRUTTO,R72><BSALDO,R83>")
          << QStringLiteral("#E<BDATUM,0,D><BNR,R15><BTEXT,17,24><GABK,42,9><BBRUTTO,R61><BSALDO,R83>")
          << QStringLiteral("#Z<HR>") << QStringLiteral("#ZVeränderung im Zeitraum<GSUMME,R83>")
          << QStringLiteral("#ZBestand am Ende des Zeitraums<GSTAND,R83>") << pageHead(name);
        break;
    case KontoReport::buchungenGegenkonten:
        // The account column is headed Geldkonto because a row is placed with the booking's money
        // account in recordContext.konto; the title and the "#Z" line are placed with the contra
        // account itself.
        l << head(QStringLiteral("Buchungen Gegenkonto <GKTONR> <GNAME>"))
          << columns(bookingColumns.arg(QStringLiteral("Geldkonto"))) << QStringLiteral("#B") + bookingRow
          << QStringLiteral("#Z<HR>")
          << QStringLiteral("#ZSumme (geschäftlicher Anteil <GPROZ> %)<GNETTO,R63><GUMST,R73><GBRUTTO,R83>")
          << pageHead(name);
        break;
    case KontoReport::mwstEinnahmen:
        // putMwstListe() requires "#B1" for a booking on the input-VAT account and "#B2" for the
        // others, so this form and the one for the expenses need both lines.
        l << head(QStringLiteral("Umsatzsteuer der Einnahmen"))
          << columns(bookingColumns.arg(QStringLiteral("Konto"))) << QStringLiteral("#B1") + inputVatRow
          << QStringLiteral("#B2") + bookingRow << QStringLiteral("#Z<HR>")
          << QStringLiteral("#ZEinnahmen brutto (geschäftlich)<PEIN_BRUTTO,R83>")
          << QStringLiteral("#ZUmsatzsteuer-Zahllast des Zeitraums<PUMST,R83>") << pageHead(name);
        break;
    case KontoReport::mwstAusgaben:
        l << head(QStringLiteral("Vorsteuer der Ausgaben"))
          << columns(bookingColumns.arg(QStringLiteral("Konto"))) << QStringLiteral("#B1") + inputVatRow
          << QStringLiteral("#B2") + bookingRow << QStringLiteral("#Z<HR>")
          << QStringLiteral("#ZSumme (geschäftlich)<PAUS_NETTO,R63><PAUS_MWST,R73><PAUS_BRUTTO,R83>")
          << QStringLiteral("#Zdavon Vorsteuerkonto<PAUS_MWSTSOLO,R73>") << pageHead(name);
        break;
    case KontoReport::tagesjournal:
        // Goes without headings, rows, totals and page head, as putKontoReport() places nothing
        // for this tag.
        l << QStringLiteral("!#K Tagesjournal") << QStringLiteral("#K<LNAME1>") << QStringLiteral("#KDatum: <DATUM>");
        break;
    // Leaves before formText(), so that an unknown tag gives an empty text.
    default: return RichText();
    }
    return formText(l);
}

// A kind can mean something else in the next statement: "#A" is a money group in the balance
// sheet, an expense account in the contra account lists and a money account in the list of those.
// Check the matching put function before moving a line between cases.
RichText defaultStatementForm(uint32_t code)
{
    QStringList l;
    switch (code) {
    case Statement::einnahmeUeberschuss:
        // One line serves several rows here: "#A1" and "#C1" are placed once per VAT slot with an
        // amount, the slot being in recordContext.mwstIdx. The heading Betriebseinnahmen has the
        // kind "#K" and so comes with the head, while the run of "#D" lines is one block at the
        // end.
        l << head(QStringLiteral("Einnahmenüberschussrechnung")) << QStringLiteral("#K<HR>")
          << QStringLiteral("#KBetriebseinnahmen")
          << QStringLiteral("#A0  Einnahmen ohne Umsatzsteuer<PEIN_NETTO0,R70>")
          << QStringLiteral("#A1  Einnahmen netto zu <MWSTSATZX> %<PEIN_NETTOX,R70>")
          << QStringLiteral("#B  Umsatzsteuer auf die Einnahmen")
          << QStringLiteral("#C1  Umsatzsteuer <MWSTSATZX> %<PEIN_MWSTX,R70>") << QStringLiteral("#D<HR>")
          << QStringLiteral("#DSumme der Betriebseinnahmen (brutto)<PEIN_BRUTTO,R83>") << QStringLiteral("#D")
          << QStringLiteral("#DBetriebsausgaben") << QStringLiteral("#D  Ausgaben netto<PAUS_NETTO,R70>")
          << QStringLiteral("#D  Vorsteuer aus den Ausgaben<PAUS_MWSTREST,R70>")
          << QStringLiteral("#D  Vorsteuer (Vorsteuerkonto)<PAUS_MWSTSOLO,R70>") << QStringLiteral("#D<HR>")
          << QStringLiteral("#DSumme der Betriebsausgaben (brutto)<PAUS_BRUTTO,R83>") << QStringLiteral("#D")
          << QStringLiteral("#DVorsteuer gesamt<PAUS_MWST,R70>")
          << QStringLiteral("#DUmsatzsteuer-Zahllast<PUMST,R83>") << QStringLiteral("#D<HR>")
          << QStringLiteral("#DGewinn (Einnahmen brutto - Ausgaben brutto)<PGEWINN,R83>") << QStringLiteral("#D")
          << QStringLiteral("#DPrivate Anteile: Einnahmen <PPRIV_GES_HABEN>, Ausgaben <PPRIV_GES_SOLL>")
          << pageHead(statementName(code));
        break;
    // "#A" and "#P" have the same fields, as do "#H" and "#S": putBilanz() places a group once,
    // under the kind of its first side that is not 0, so that one line must print both columns.
    // The headings of the contra accounts are made by columns() and changed from "#K" to "#C";
    // left as "#K" they would belong to the head instead of standing between the two halves.
    case Statement::bilanz:
        // No page head: the kind "#P" would find its lines.
        l << head(QStringLiteral("Bilanz")) << columns(QStringLiteral("<\"Geldkonten\",0><\"Aktiva\",R66><\"Passiva\",R83>"))
          << QStringLiteral("#A<GGRUPPENAME,2,40><GAKTIVA,R66><GPASSIVA,R83>")
          << QStringLiteral("#P<GGRUPPENAME,2,40><GAKTIVA,R66><GPASSIVA,R83>") << QStringLiteral("#C<HR>")
          << QStringLiteral("#CSumme<PGES_AKTIVA,R66><PGES_PASSIVA,R83>")
          << QStringLiteral("#CVermögen<PVERMOEGEN,R83>") << QStringLiteral("#C")
          << columns(QStringLiteral("<\"Gegenkonten\",0><\"Einnahmen\",R66><\"Ausgaben\",R83>")).replaceInStrings(QStringLiteral("#K"), QStringLiteral("#C"))
          << QStringLiteral("#H<GGRUPPENAME,2,40><GHABEN,R66><GSOLL,R83>")
          << QStringLiteral("#S<GGRUPPENAME,2,40><GHABEN,R66><GSOLL,R83>") << QStringLiteral("#D")
          << QStringLiteral("#DSteuern") << QStringLiteral("#F  Vorsteuer (Vorsteuerkonto)<PAUS_MWSTSOLO,R83>")
          << QStringLiteral("#G  Umsatzsteuer <MWSTSATZX> %<PEIN_MWSTX,R66>") << QStringLiteral("#T<HR>")
          << QStringLiteral("#TSumme<PGES_HABEN,R66><PGES_SOLL,R83>")
          << QStringLiteral("#TGewinn<PGEWINN,R83>");
        break;
    case Statement::geschaeft:
    case Statement::privat: {
        const bool privat = code == Statement::privat;
        // The name goes into the %1 of the two account lines: in the private statement <%1,R66>
        // becomes <GPRIV_SUMME,R66>.
        const QString summe = privat ? QStringLiteral("GPRIV_SUMME") : QStringLiteral("GSUMME");
        // "#E" sets the amount in the income column and "#A" in the expense column. The empty
        // second "#S" line leaves a gap after a group's sum.
        l << head(privat ? QStringLiteral("Private Anteile der Gegenkonten") : QStringLiteral("Geschäftliche Gegenkonten"))
          << columns(QStringLiteral("<\"Nr.\",0><\"Konto\",6><\"Einnahmen\",R66><\"Ausgaben\",R83>"))
          << QStringLiteral("#E<GKTONR,0><GNAME,6,40><%1,R66>").arg(summe)
          << QStringLiteral("#A<GKTONR,0><GNAME,6,40><%1,R83>").arg(summe)
          << (privat ? QStringLiteral("#S  Summe <GGRUPPENAME><GPRIV_HABEN,R66><GPRIV_SOLL,R83>")
                     : QStringLiteral("#S  Summe <GGRUPPENAME><GHABEN,R66><GSOLL,R83>"))
          << QStringLiteral("#S") << QStringLiteral("#G<HR>")
          << (privat ? QStringLiteral("#GSumme<PPRIV_GES_HABEN,R66><PPRIV_GES_SOLL,R83>")
                     : QStringLiteral("#GSumme<PGES_HABEN,R66><PGES_SOLL,R83>"))
          << pageHead(statementName(code));
        break;
    }
    case Statement::geld:
        // With one amount column a single account kind, "#A", is enough; assets and liabilities
        // are told apart in the "#G" totals.
        l << head(QStringLiteral("Geldkonten")) << columns(QStringLiteral("<\"Nr.\",0><\"Konto\",6><\"Bestand\",R83>"))
          << QStringLiteral("#A<GKTONR,0><GNAME,6,40> <GPRIV_GELD><GSTAND,R83>")
          << QStringLiteral("#S  Summe <GGRUPPENAME><GGELDGRUPPESUM,R83>") << QStringLiteral("#S")
          << QStringLiteral("#G<HR>") << QStringLiteral("#GSumme Aktiva<PGES_AKTIVA,R83>")
          << QStringLiteral("#GSumme Passiva<PGES_PASSIVA,R83>") << QStringLiteral("#GVermögen<PVERMOEGEN,R83>")
          << pageHead(statementName(code));
        break;
    default: return RichText();
    }
    return formText(l);
}

RichText defaultAfaTabelleForm()
{
    QStringList l;
    // "#Z" is a closing rule without sums. putAfaTabelle() places "#D" once per entry, with the
    // entry in recordContext.afa.
    l << head(QStringLiteral("Anlagen und Abschreibungen (AfA-Tabelle)"))
      << columns(QStringLiteral("<\"Kaufdatum\",0><\"Bezeichnung\",12><\"Jahre\",R48><\"Netto\",R60><\"MwSt\",R71>"
                                "<\"Bemerkung\",73>"))
      << QStringLiteral("#D<AF_DATUM,0,D><AF_BEZEICH,12,30><AF_JAHRE,R48><AF_NETTO,R60><AF_MWST,R71><AF_BEMERK,73,11>")
      << QStringLiteral("#Z<HR>") << pageHead(afaTabelleName());
    return formText(l);
}
