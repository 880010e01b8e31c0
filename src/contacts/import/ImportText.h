#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What every text import of the program shares: the file's bytes, their
// character set, the lines with their numbers in the file, the fields of a
// line, and the lines that cannot be read.

// The character sets import files come in. Separated text from spreadsheets is
// UTF-8 or Windows-1252; price files of suppliers are DOS text (code page 850).
enum class ImportCharset { Detect, Utf8, Windows1252, Cp850 };
QString importCharsetName(ImportCharset charset);

// The character set of the bytes: a UTF-8 byte-order mark or valid UTF-8 is
// UTF-8; otherwise the umlauts decide between code page 850 and Windows-1252
// (bytes Windows-1252 has no character for mean code page 850), and
// `fallback` where they do not.
ImportCharset detectImportCharset(const QByteArray& bytes, ImportCharset fallback);

// Larger files are refused before they are read.
constexpr qint64 maxImportFileSize = qint64(512) << 20;
// The file's bytes; nil with a German reason when it cannot be read or is too large.
std::optional<QByteArray> readImportBytes(const QString& path, QString* errorText);

// One line of the bytes in the character set (a concrete one, not Detect).
QString decodeImportLine(const char* data, qsizetype size, ImportCharset charset);

// Walks the lines of the bytes. A line ends at CR, LF or form feed (CR LF is
// one break); empty lines are skipped but counted; the last line is read also
// without a break after it; a leading UTF-8 byte-order mark and a final ^Z
// (the end mark of DOS files) are no text.
class ImportLines {
public:
    ImportLines(const QByteArray& bytes, ImportCharset charset);
    // Moves to the next line that is not empty; false at the end.
    bool next();
    int number() const { return number_; }
    QString text() const { return decodeImportLine(bytes_.constData() + start_, length_, charset_); }
    // The first byte of the line (1 for a one-letter kind).
    char first() const { return length_ > 0 ? bytes_.at(start_) : '\0'; }
    // How far the walk is, in bytes of the file.
    qsizetype position() const { return pos_; }
    qsizetype size() const { return end_; }

private:
    const QByteArray& bytes_;
    ImportCharset charset_;
    qsizetype pos_ = 0, end_ = 0, start_ = 0, length_ = 0;
    int number_ = 0;
    int nextNumber_ = 1;
};

// The fields of a separated line: a field may stand in double quotes (the
// separator is then part of it, and a doubled quote is one quote); what
// follows the closing quote up to the separator is dropped.
QStringList splitImportFields(const QString& line, const QString& separators);

// A line that cannot be taken over, with its number and text.
struct RefusedLine {
    int number = 0;
    QString text;
    QString reason;
};

// What an import would do, counted before anything is stored.
struct ImportSummary {
    int added = 0;
    int changed = 0;
    std::vector<RefusedLine> refused;
};

// A money or quantity field exactly in hundredths ("1.234,50", "12.5");
// 0 for an empty field, nil for one that is no number.
std::optional<int64_t> importHundredths(const QString& field);
// A whole number field; 0 for an empty one, nil for one that is no whole number.
std::optional<int64_t> importWhole(const QString& field);
