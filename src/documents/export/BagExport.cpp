/*
 * Turns the chosen documents into the fixed-width billing text and, once that text is on disk,
 * flags them as billed. bagFileText builds everything in memory and sets no flag; the first
 * document it cannot carry ends the run with a message and no text. The data lines are gathered
 * before the head line, because the head carries their sums and counts. exportBag writes the text
 * and only then flags the documents in BagFile::handled, so text and list must come from the same
 * call.
 */
#include "documents/export/BagExport.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/settings/TextFiles.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "core/units/Money.h"
#include "documents/export/ExportFirm.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

#include <QDate>

namespace {
constexpr int vatSlots = 7;
// The three-digit discount field uses 999 for "none", so a real rate may reach 998 at most.
constexpr int64_t noDiscount = 999;

// A number in a field of `width` digits: nil when it is negative or too long.
std::optional<QString> digits(int64_t value, int width)
{
    if (value < 0) return std::nullopt;
    const QString s = QString::number(value);
    // A number that is too long is refused, not cut: 4711 in five digits gives "04711", 123456
    // gives nil.
    if (s.size() > width) return std::nullopt;
    return s.rightJustified(width, QLatin1Char('0'));
}

QString ddmmyy(int64_t day)
{
    const QDate d = qdateOfDayNumber(day);
    // Day, month and the last two digits of the year: 5 March 2024 gives "050324".
    return QString::asprintf("%02d%02d%02d", d.day(), d.month(), d.year() % 100);
}

// The firm's number as its five digits.
std::optional<QString> firmNumber(const ExportFirm& firm)
{
    const QString n = firm.bagNumber.trimmed();
    if (n.isEmpty() || n.size() > 5) return std::nullopt;
    // Compared with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    for (QChar c : n)
        if (c < u'0' || c > u'9') return std::nullopt;
    return n.rightJustified(5, QLatin1Char('0'));
}

QString tooLong(const char* what, int64_t value, int width)
{
    return fmt(QStringLiteral("%@ %lld passt nicht in die Abrechnung (höchstens %ld Stellen, nicht negativ)."),
               QString::fromUtf8(what), value, width);
}
} // namespace

BagFile bagFileText(Documents& docs, const std::vector<int>& marked, const ExportFirm& firm)
{
    BagFile out;
    const std::optional<QString> own = firmNumber(firm);
    if (!own) {
        out.message = QStringLiteral("Die eigene BAG-Nummer (Einstellung „BagNummer“ der Installation) fehlt oder hat "
                                     "nicht bis zu fünf Ziffern.||Es wurde keine Datei geschrieben.");
        return out;
    }
    // leftJustified pads a short text but does not cut a long one, so a longer name would shift
    // every column behind it in the head line.
    if (firm.bagName.size() > bagNameWidth || firm.bagTelephone.size() > bagTelephoneWidth) {
        out.message = fmt(QStringLiteral("Der Firmenname (höchstens %ld Zeichen) oder die Telefonnummer (höchstens %ld "
                                         "Zeichen) der Installation ist zu lang für die Abrechnung.||Es wurde keine "
                                         "Datei geschrieben."),
                          bagNameWidth, bagTelephoneWidth);
        return out;
    }

    // The sums are gross amounts in hundredths; the counts are data lines, one per VAT slot used,
    // not documents.
    int64_t invoiceSum = 0, creditSum = 0, invoiceCount = 0, creditCount = 0;
    QString lines;
    for (int i : exportOrder(docs, marked)) {
        const FaktRecord* r = docs.record(i);
        if (r->has(FaktBit::BAG_bezahlt)) continue;
        const uint16_t invoiceDate = r->dateOld[FaktKind::rechnung];
        const uint16_t creditDate = r->dateOld[FaktKind::gutschrift];
        if (invoiceDate == 0 && creditDate == 0) continue;
        const std::optional<Dict> customer = pers4Link(persons(), r->fPersLink, false);
        if (!customer) {
            out.message = documentMessage(docs, i, QStringLiteral("Kunde fehlt"));
            return out;
        }
        const int64_t customerNumber = dicLong(*customer, KEY("KelvBAGNr"));
        if (customerNumber == 0) continue;
        // Used as "return refuse(...)": it sets the message and hands back a copy of out whose
        // text is still nil, so the entries already in handled are not acted on.
        auto refuse = [&](const QString& why) {
            out.message = documentMessage(docs, i, why + QStringLiteral("||Es wurde keine Datei geschrieben."));
            return out;
        };
        const std::optional<QString> theirs = digits(customerNumber, 5);
        if (!theirs) return refuse(tooLong("Die BAG-Nummer des Kunden", customerNumber, 5));

        // When a document has both dates, the credit-note date wins and it is billed as a credit.
        const bool credit = creditDate != 0;
        const int64_t date = credit ? creditDate : invoiceDate;
        const int64_t due = date + (r->has(FaktBit::skonto) ? 14 : 35);
        // Checked before ddmmyy has to format the date; the document date lies 14 or 35 days
        // earlier.
        if (!dayNumberFits(due)) return refuse(QStringLiteral("Das Fälligkeitsdatum liegt außerhalb des Kalenders."));
        int64_t discount = 0;
        // Credits keep a discount of 0, and so does an invoice whose payment terms are not found.
        if (!credit)
            if (const std::optional<Dict> z = zahlart4Link(persons(), r->fZahlartLink))
                discount = dicLong(*z, KEY("SkontoProz"));
        if (discount < 0 || discount >= noDiscount)
            return refuse(fmt(QStringLiteral("Das Skonto der Zahlungsart (%lld) passt nicht in die Abrechnung "
                                             "(höchstens 998 Hundertstel Prozent)."),
                              discount));
        const int64_t number = credit ? int64_t(r->fFakt_nr) : int64_t(r->fRech_nr());
        const std::optional<QString> numberText = digits(number, 10);
        if (!numberText) return refuse(tooLong(credit ? "Die Belegnummer" : "Die Rechnungsnummer", number, 10));

        const Dict d = docs.dict(i);
        for (int slot = 0; slot < vatSlots; ++slot) {
            // Slots with an amount of 0 get no line; a negative amount is refused by digits below.
            const int64_t gross = mwstBrutto(d, slot);
            if (gross == 0) continue;
            const std::optional<QString> grossText = digits(gross, 8);
            if (!grossText) return refuse(tooLong("Der Bruttobetrag", gross, 8));
            const std::optional<QString> rate = digits(tavo.mwst[slot], 4);
            if (!rate) return refuse(tooLong("Der Mehrwertsteuersatz", tavo.mwst[slot], 4));
            // The discount is in hundredths of a percent: 11900 gross with 200 (2 %) leaves 11900
            // * 9800 / 10000 = 11662.
            const int64_t payable = credit ? gross : mulDiv10000(gross, 10000 - discount);
            QString line = credit ? QStringLiteral("85") + *theirs + QLatin1Char(' ') + *own
                                  : QStringLiteral("81") + *own + QLatin1Char(' ') + *theirs;
            line += QLatin1Char(' ') + *grossText + *rate + QLatin1Char(' ');
            // The unchecked dereferences here hold because the discount is 0 to 998 and the
            // payable amount cannot exceed the gross, which already fitted eight digits.
            line += *digits(credit || discount == 0 ? noDiscount : discount, 3);
            line += *digits(payable, 8) + QStringLiteral("   ") + ddmmyy(date) + ddmmyy(due) + *numberText;
            line += QStringLiteral("   ") + (credit ? QStringLiteral("52") : QStringLiteral("  ")) + QString(12, u' ');
            lines += line + QStringLiteral("\r\n");
            ++out.dataLines;
            (credit ? creditSum : invoiceSum) += gross;
            ++(credit ? creditCount : invoiceCount);
        }
        out.handled.push_back(i);
    }

    // Single amounts of eight digits can still add up to more than ten, so the totals need a check
    // of their own after the loop.
    const std::optional<QString> sumI = digits(invoiceSum, 10), sumC = digits(creditSum, 10);
    const std::optional<QString> countI = digits(invoiceCount, 6), countC = digits(creditCount, 6);
    if (!sumI || !sumC || !countI || !countC) {
        out.message = QStringLiteral("Die Summen der markierten Belege passen nicht in die Abrechnung.||Bitte weniger "
                                     "Belege auf einmal abrechnen. Es wurde keine Datei geschrieben.");
        out.handled.clear();
        return out;
    }
    const QDate today = qdateOfDayNumber(todayDayNumber());
    // With no billable document the sums and counts are all zeros and the text is this head line
    // alone.
    QString head = QStringLiteral("12") + *own + QLatin1Char(' ') + *sumI + QLatin1Char(' ') + *countI + QLatin1Char(' ')
                 + *sumC + QLatin1Char(' ') + *countC + QStringLiteral(" 50 ")
                 + QString::asprintf("%04d%02d%02d", today.year(), today.month(), today.day()) + QStringLiteral(" EUR  ")
                 + firm.bagName.leftJustified(bagNameWidth, u' ') + QStringLiteral("    ")
                 + firm.bagTelephone.leftJustified(bagTelephoneWidth, u' ') + QLatin1Char(' ') + *own;
    out.text = head + QStringLiteral("\r\n") + lines;
    return out;
}

ExportResult exportBag(Documents& docs, const std::vector<int>& marked, const ExportFirm& firm, const QString& path)
{
    ExportResult result;
    BagFile file = bagFileText(docs, marked, firm);
    result.message = file.message;
    if (!file.text) return result;
    const IoResult written = writeTextFile(*file.text, path, 0);
    if (!written.ok()) {
        result.message = written.failureText();
        return result;
    }
    // Comes after the successful write, because the flag makes bagFileText skip the document in
    // every later run.
    for (int i : file.handled) {
        docs.record(i)->set(FaktBit::BAG_bezahlt, true);
        markFakturChanged(docs, i);
    }
    result.written = true;
    result.documents = int(file.handled.size());
    return result;
}
