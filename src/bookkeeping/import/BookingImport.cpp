/*
 * Reads bookings from a text file in two stages. The bytes are decoded and split into numbered
 * lines, and planBookingImport turns each line into an ImportedBooking with resolved account Links
 * or an error text, without changing the books. runBookingImport then writes the plan to the
 * journal, but only if no line has an error. Amounts and rates are carried as whole hundredths.
 * The plan holds Links and checks numbers against the journal as it was then, so it should be run
 * before accounts or bookings change.
 */
#include "bookkeeping/import/BookingImport.h"

#include "bookkeeping/Books.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/settings/TextFiles.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "core/units/DateParse.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"

#include <QHash>
#include <QSet>

std::optional<QString> decodeImportText(const QByteArray& bytes, TextEncoding encoding, QString* errorText)
{
    if (encoding != EncodingDetect) return decodeText(bytes, encoding, errorText);
    const bool bom = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // A byte order mark settles the encoding. Without one UTF-8 is tried first, and Windows-1252
    // is the fallback when that decoding fails.
    if (bom) return decodeDetected(bytes, errorText);
    // No errorText is passed here, since a failed try is no error yet; only the fallback may
    // report one.
    if (std::optional<QString> utf8 = decodeText(bytes, EncodingUtf8)) return utf8;
    return decodeText(bytes, EncodingWindows1252, errorText);
}

std::optional<QString> readImportFile(const QString& path, TextEncoding encoding, QString* errorText)
{
    // Latin-1 gives back every byte as it is; the encoding is decided on the bytes.
    const IoValue<QString> raw = readTextFile(path, EncodingLatin1);
    if (!raw.result.ok()) {
        if (errorText) *errorText = raw.result.failureText();
        return std::nullopt;
    }
    return decodeImportText(raw.value.toLatin1(), encoding, errorText);
}

std::vector<TextLine> splitImportLines(const QString& text)
{
    std::vector<TextLine> lines;
    int number = 1;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // The loop goes one past the last character, so a final line without a line break is still
    // taken.
    for (qsizetype i = 0; i <= n; ++i) {
        const bool end = i == n;
        const QChar c = end ? QChar() : text[i];
        if (!end && c != '\r' && c != '\n' && c != '\f') continue;
        if (i > start) lines.push_back({number, text.mid(start, i - start)});
        if (end) break;
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;  // CR LF is one break
        ++number;
        start = i + 1;
    }
    return lines;
}

int ImportPlan::errorCount() const
{
    int n = 0;
    for (const ImportedBooking& b : bookings) n += b.error.isEmpty() ? 0 : 1;
    return n;
}

QString ImportPlan::errorText(int maxLines) const
{
    QStringList out;
    int more = 0;
    for (const ImportedBooking& b : bookings) {
        if (b.error.isEmpty()) continue;
        // Errors beyond the limit are only counted: 25 errors with maxLines 20 give 20 lines and a
        // last one for the other 5.
        if (out.size() >= maxLines) {
            ++more;
            continue;
        }
        out.append(fmt(QStringLiteral("Zeile %ld: %@ (%@)"), int64_t(b.lineNumber), b.error, b.line.left(80)));
    }
    if (more > 0) out.append(fmt(QStringLiteral("… und %ld weitere Zeilen"), int64_t(more)));
    return out.join(QLatin1Char('\n'));
}

namespace {
// The caller passes the same range for each field of a line, so the calls have to follow the order
// of the columns.
QString nextField(const QString& line, TextRange& range)
{
    Dict scratch;
    parseQuotedField(line, range, scratch, KEY("Temp"));
    return dicString(scratch, KEY("Temp"));
}

// A decimal field exactly in hundredths; nil when it holds anything else.
std::optional<int64_t> hundredthsOf(const QString& text, QStringView units)
{
    const QString t = text.trimmed();
    // The whole text is tested with its unit first; only then are the unit characters removed, so
    // stray text is refused and not silently stripped.
    if (!readEntireDecimal(t, units)) return std::nullopt;
    QString bare = t;
    for (QChar u : units) bare.remove(u);
    return decimalToHundredths(bare.trimmed());
}

std::optional<int32_t> wholeOf(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // The 64-bit parse accepts more than the result can hold: 3000000000 is read but refused here,
    // where a plain cast would turn it into another number.
    if (!ok || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

// Money and contra accounts are kept apart because the same number may occur in both; the caller
// decides which kind wins.
struct Chart {
    QHash<int32_t, int> money, contra;  // number -> account index (not deleted)
};
Chart chartOf(const AccountStore& konten)
{
    Chart c;
    for (int k = 0; k < konten.count(); ++k) {
        const KontoRecord* r = konten.record(k);
        if (r->bit & recordDeleted) continue;
        (r->b & kontoGeldkto ? c.money : c.contra).insert(r->datev_nr, k);
    }
    return c;
}
} // namespace

ImportPlan planBookingImport(const Books& books, const QString& text, bool keepNumbers)
{
    ImportPlan plan;
    plan.keepNumbers = keepNumbers;
    const AccountStore& konten = books.konten();
    const Chart chart = chartOf(konten);
    const BookingStore& journal = books.bookings();
    // Year and number of the bookings read so far, to catch duplicates inside the file, which the
    // journal cannot know yet.
    QSet<QPair<int, int32_t>> inFile;
    for (const TextLine& l : splitImportLines(text)) {
        ImportedBooking b;
        b.lineNumber = l.number;
        b.line = l.text;
        TextRange range{0, l.text.size()};
        const QString dateField = nextField(l.text, range).trimmed();
        b.name = nextField(l.text, range);
        const QString amountField = nextField(l.text, range);
        const QString rateField = nextField(l.text, range);
        const QString gegenField = nextField(l.text, range);
        const QString geldField = nextField(l.text, range);
        const QString nrField = nextField(l.text, range);
        // Checking goes on after a failure, but only the first reason is kept for the line.
        auto fail = [&](const QString& why) {
            if (b.error.isEmpty()) b.error = why;
        };

        std::optional<Date> date = parseDate(dateField, QStringLiteral("d.M.yyyy"), false);
        if (!date) date = parseDate(dateField, QStringLiteral("yyyy-MM-dd"), false);
        // An unreadable date gives day 0, the same value that is refused below, so b.date stays 0
        // and marks "no date" for the number check.
        const int64_t day = date ? dateToDayNumber(*date) : 0;
        if (day <= 0) fail(fmt(QStringLiteral("Datum „%@“ nicht lesbar"), dateField));
        b.date = uint16_t(day > 0 ? day : 0);

        if (std::optional<int64_t> v = hundredthsOf(amountField, u"€")) b.brutto = *v;
        else fail(fmt(QStringLiteral("Betrag „%@“ nicht lesbar"), amountField.trimmed()));

        // An empty rate means 0 %. The range 0 to 10000 is 0 to 100 % in hundredths, so 19 % is
        // 1900, and the limit also keeps the value within 16 bits.
        if (std::optional<int64_t> v = hundredthsOf(rateField.trimmed().isEmpty() ? QStringLiteral("0") : rateField, u"%");
            v && *v >= 0 && *v <= 10000) {
            b.umst = int16_t(*v);
            bool known = false;
            // The rate must equal one of the seven configured slots exactly; that holds for 0 as
            // well, so an empty field passes only if a slot contains 0.
            for (int k = 0; k < 7; ++k) known = known || tavo.mwst[k] == b.umst;
            if (!known) fail(fmt(QStringLiteral("Mwst-Satz %@ %% steht nicht in den Einstellungen"), rateField.trimmed()));
        } else {
            fail(fmt(QStringLiteral("Mwst-Satz „%@“ nicht lesbar"), rateField.trimmed()));
        }

        const std::optional<int32_t> gegenNr = wholeOf(gegenField), geldNr = wholeOf(geldField);
        if (!gegenNr) fail(fmt(QStringLiteral("Gegenkonto „%@“ nicht lesbar"), gegenField.trimmed()));
        if (!geldNr) fail(fmt(QStringLiteral("Geldkonto „%@“ nicht lesbar"), geldField.trimmed()));
        b.gegenNr = gegenNr.value_or(0);
        b.geldNr = geldNr.value_or(0);
        if (gegenNr) {
            // A money account with the number makes the booking a transfer, also where a contra account has it too.
            if (auto m = chart.money.find(*gegenNr); m != chart.money.end()) {
                b.gegenLink = konten.record(*m)->ktoLink;
                b.umbuchung = true;
            } else if (auto c = chart.contra.find(*gegenNr); c != chart.contra.end()) {
                b.gegenLink = konten.record(*c)->ktoLink;
            } else {
                fail(fmt(QStringLiteral("Gegenkonto %ld nicht vorhanden"), int64_t(*gegenNr)));
            }
        }
        if (geldNr) {
            if (auto m = chart.money.find(*geldNr); m != chart.money.end()) b.geldLink = konten.record(*m)->ktoLink;
            else fail(fmt(QStringLiteral("Geldkonto %ld nicht vorhanden"), int64_t(*geldNr)));
        }

        if (keepNumbers) {
            const std::optional<int32_t> nr = wholeOf(nrField);
            if (!nr || *nr < 1) {
                fail(fmt(QStringLiteral("Buchungsnummer „%@“ nicht lesbar"), nrField.trimmed()));
            } else if (b.date > 0) {
                // This branch needs a date because the number is checked within its year; without
                // one the line already carries the date error.
                b.buchNr = *nr;
                BuchRecord probe{};
                probe.date = b.date;
                const bool perYear = prefBool(KEY("BuchNr1NewYear"), true);
                // With numbering per year, number 5 may exist in two different years. Otherwise
                // year is 0 for each booking, and the second 5 is a duplicate whatever its date.
                const int year = perYear ? bookingYear(probe) : 0;
                if (journal.numbers().count(*nr, year) > 0 || inFile.contains({year, *nr}))
                    fail(fmt(QStringLiteral("Buchungsnummer %ld im Jahr %ld existiert schon"), int64_t(*nr),
                             int64_t(bookingYear(probe))));
                inFile.insert({year, *nr});
            }
        }
        // Lines with errors go into the plan too, as errorCount and errorText read them from
        // there.
        plan.bookings.push_back(std::move(b));
    }
    return plan;
}

int runBookingImport(Books& books, const ImportPlan& plan)
{
    // One faulty line stops the whole import, so a corrected file can be read again without
    // doubling the good lines.
    if (plan.errorCount() > 0) return 0;
    BookingStore& journal = books.bookings();
    int made = 0;
    for (const ImportedBooking& b : plan.bookings) {
        BuchRecord r{};
        r.date = b.date;
        r.wert_brutto = b.brutto;
        r.umst = b.umst;
        r.geldLinkNew = b.geldLink;
        r.gegenLinkNew = b.gegenLink;
        r.b_bit = tavo.euro ? buchEuro : 0;
        Dict d;
        dicSetString(d, KEY("Name"), b.name);
        const int at = journal.newBuchRecord(&r, &d, true);
        // Bookings made before the break stay in the journal and are counted, so the result can be
        // smaller than the plan.
        if (at < 0) break;  // the journal is full; a message said so
        // The free number is asked for inside the loop, after the previous booking got its own;
        // fetched in advance, bookings of one year could receive the same number.
        journal.setBuchNr(at, plan.keepNumbers ? b.buchNr : journal.nextFreeBuchNr(bookingYear(r)));
        journal.markBuchChanged(at);
        ++made;
    }
    // The account sums are recalculated once after the loop and not for each booking, also when
    // the journal filled up early.
    books.totals().calcKontoSummen(true);
    return made;
}
