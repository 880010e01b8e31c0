#pragma once
#include "core/text/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Books;

// The booking import from separated text: one booking a line, the fields
// date ("d.M.yyyy", else "yyyy-MM-dd"), text, gross amount, VAT rate in
// percent, contra account number, money account number, booking number
// (more fields are ignored), separated by the list separator. Amounts and
// rates are read in German form ("1.234,50"), exactly. A line ends at CR, LF
// or form feed; CR LF is one break, empty lines are skipped, and the last
// line counts without a break after it.
//
// Reading checks every line before anything is booked: a line that cannot
// be read, names an account the chart has not, a rate the VAT table has not
// or (keeping the file's numbers) a number its year holds already, is
// reported with its line number and text. Only a plan without such lines is
// booked, as a whole, after the user saw it.

// The text of the file's bytes: in the encoding given, or (EncodingDetect)
// by its byte-order mark, as UTF-8 when it is valid UTF-8, else as
// Windows-1252, in which most other programs write separated text.
std::optional<QString> decodeImportText(const QByteArray& bytes, TextEncoding encoding, QString* errorText = nullptr);

// The file's text as decodeImportText reads its bytes; nil with the reason
// when the file cannot be read or its bytes are not of the encoding.
std::optional<QString> readImportFile(const QString& path, TextEncoding encoding, QString* errorText);

// The lines of a text with their numbers in the file (from 1), empty ones left out.
struct TextLine {
    int number = 0;
    QString text;
};
std::vector<TextLine> splitImportLines(const QString& text);

struct ImportedBooking {
    int lineNumber = 0;
    QString line;
    uint16_t date = 0;
    QString name;
    int64_t brutto = 0;      // cents
    int16_t umst = 0;        // hundredths of a percent
    int32_t gegenNr = 0, geldNr = 0;
    int32_t buchNr = 0;      // the file's number (kept only with keepNumbers)
    int32_t geldLink = 0, gegenLink = 0;
    bool umbuchung = false;  // the contra number is a money account's
    QString error;           // why the line cannot be booked; empty when it can
};

struct ImportPlan {
    std::vector<ImportedBooking> bookings;
    bool keepNumbers = false;
    int errorCount() const;
    // "Zeile 4: …" for every line that cannot be booked.
    QString errorText(int maxLines = 20) const;
};

// Reads the lines into a plan against the chart and the journal (nothing changes).
ImportPlan planBookingImport(const Books& books, const QString& text, bool keepNumbers);

// Books a plan that holds no faulty line: every booking with a new Link at
// the end of the journal, numbered from the file or with the next free
// numbers of its year, marked changed; the totals are counted again. The
// number of bookings made; 0 (nothing booked) for a plan with faults.
int runBookingImport(Books& books, const ImportPlan& plan);
