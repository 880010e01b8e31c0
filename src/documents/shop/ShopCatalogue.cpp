/*
 * Reads the shop catalogue, a semicolon-separated table, into a ShopProducts. loadShopCatalogue
 * finds the file in the company folder, or writes the skeleton there and stops with a message;
 * otherwise it hands the bytes to readShopCatalogue. That function checks encoding, quoting,
 * header and each row in turn and gives up at the first fault, so a caller gets a complete
 * catalogue or none. headerFields and the header line inside the skeleton must stay identical, or
 * a freshly made file could not be read.
 */
#include "documents/shop/ShopCatalogue.h"

#include "core/files/AtomicWrite.h"
#include "core/text/Format.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

namespace {
// One MiB. loadShopCatalogue reads a byte more than this, which is how readShopCatalogue notices a
// larger file.
constexpr qint64 maxCatalogue = 1 << 20;
constexpr int fieldCount = 7;

// The order here is the column order the row code relies on by index: f[1] is the text, f[2] the
// processing, f[3] the article number and f[4] to f[6] the further numbers.
const QStringList& headerFields()
{
    static const QStringList fields = {
        QStringLiteral("Tabelle"),           QStringLiteral("Text"),
        QStringLiteral("Verarbeitung"),      QStringLiteral("Artikel-Nr."),
        QStringLiteral("Weitere Artikel-Nr. 1"), QStringLiteral("Weitere Artikel-Nr. 2"),
        QStringLiteral("Weitere Artikel-Nr. 3"),
    };
    return fields;
}

// One line into its fields: ';' between them, a field may be quoted ("" for a quote).
std::optional<QStringList> splitFields(const QString& line)
{
    // Each round of the outer loop reads one field and stops on its ';' or at the end of the line.
    // A line ending in ';' therefore yields one more, empty field: "a;" gives "a" and "".
    QStringList out;
    QString field;
    int i = 0;
    while (true) {
        field.clear();
        // A quote opens a quoted field only as the very first character; a blank before it, or a
        // quote inside a bare field, makes the line invalid. "a;""b""" in quotes keeps its
        // semicolon and reads as a;"b".
        if (i < line.size() && line[i] == QLatin1Char('"')) {
            ++i;
            while (true) {
                if (i >= line.size()) return std::nullopt;  // quote not closed
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (i < line.size() && line[i] != QLatin1Char(';')) return std::nullopt;
        } else {
            while (i < line.size() && line[i] != QLatin1Char(';')) {
                if (line[i] == QLatin1Char('"')) return std::nullopt;
                field += line[i++];
            }
        }
        // Quoted fields are trimmed as well, so quoting protects semicolons and quotes but not
        // blanks at the edges.
        out << field.trimmed();
        if (i >= line.size()) break;
        ++i;  // the ';'
    }
    return out;
}

bool hasControl(const QString& text)
{
    // Format characters such as a soft hyphen or a zero-width space are invisible in an editor,
    // yet would keep a type or option from matching the order's text.
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return true;
    return false;
}
} // namespace

QString shopCatalogueFileName() { return QStringLiteral("Shop-Katalog.csv"); }

QByteArray shopCatalogueSkeleton()
{
    // The text is not run through any formatting, so %1 and %2 reach the file as they stand. Its
    // three single rows are empty but valid, which makes the untouched skeleton a readable
    // catalogue without products.
    const QString text = QStringLiteral(
        "# Shop-Katalog: aus welchen Artikeln ein Produkt einer Auftragsdatei besteht.\n"
        "# Zeilen mit \"#\" am Anfang werden beim Lesen übersprungen. Felder durch \";\" getrennt, UTF-8.\n"
        "# Die erste Spalte nennt die Tabelle der Zeile:\n"
        "#   Produkt: Text = Type, Verarbeitung, Artikel-Nr. des Hauptartikels, bis zu drei weitere Artikel-Nr.\n"
        "#   Hintergrund, Zusatzoption, Befestigung, Rückseite: Text = Anfang der Option in der Bestellung\n"
        "#     (ohne Unterschied von Groß- und Kleinschreibung), Artikel-Nr. der Option\n"
        "#   Staffeltrenner, Versand: nur die Artikel-Nr. (je einmal; leer = keine Zeile)\n"
        "#   Haupttext: Text = der Text der Produktzeile; %1 steht für die Höhe, %2 für die Breite\n"
        "# Beispiele:\n"
        "#   Produkt;Banner;Digitaldruck;P-100;D-1;;\n"
        "#   Befestigung;Ösen;;O-10;;;\n"
        "Tabelle;Text;Verarbeitung;Artikel-Nr.;Weitere Artikel-Nr. 1;Weitere Artikel-Nr. 2;Weitere Artikel-Nr. 3\n"
        "Staffeltrenner;;;;;;\n"
        "Versand;;;;;;\n"
        "Haupttext;%1 x %2 cm;;;;;\n");
    return text.toUtf8();
}

std::optional<ShopProducts> readShopCatalogue(const QByteArray& data, QString* error)
{
    auto bad = [error](int line, const QString& why) -> std::optional<ShopProducts> {
        if (error) *error = fmt(QStringLiteral("%@, Zeile %ld: %@"), shopCatalogueFileName(), int64_t(line), why);
        return std::nullopt;
    };
    if (data.size() > maxCatalogue) return bad(0, QStringLiteral("die Datei ist zu groß"));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(data);
    if (utf8.hasError()) return bad(0, QStringLiteral("die Datei ist kein UTF-8-Text"));
    // Left in place, a byte order mark would keep the first line from beginning with "#" or with
    // the header's first name.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // A carriage return left after a closing quote would be neither ';' nor the end of the line,
    // so splitFields would reject a row whose last field is quoted.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    ShopProducts out;
    bool header = false;
    QSet<QString> single, productKeys;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNr = n + 1;
        const QString& line = lines[n];
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        std::optional<QStringList> fields = splitFields(line);
        if (!fields) return bad(lineNr, QStringLiteral("ein Anführungszeichen steht falsch"));
        for (const QString& f : *fields)
            if (hasControl(f)) return bad(lineNr, QStringLiteral("ein Feld enthält ein Steuerzeichen"));
        // Short rows are filled up with empty fields after this test, so trailing semicolons may
        // be left out and the indexes f[0] to f[6] are valid from here on.
        if (fields->size() > fieldCount) return bad(lineNr, QStringLiteral("die Zeile hat mehr als sieben Felder"));
        while (fields->size() < fieldCount) fields->append(QString());
        const QStringList& f = *fields;
        // The first row that is neither blank nor a comment has to be the header, with the same
        // names in the same order and the same case.
        if (!header) {
            if (f != headerFields())
                return bad(lineNr, QStringLiteral("die Kopfzeile muss lauten: ") + headerFields().join(QLatin1Char(';')));
            header = true;
            continue;
        }
        const QString& table = f[0];
        // Tells whether the fields from the given index on are empty. The row kinds use it to
        // refuse values in columns they do not know, instead of dropping them silently.
        auto restEmpty = [&f](int from) {
            for (int k = from; k < fieldCount; ++k)
                if (!f[k].isEmpty()) return false;
            return true;
        };
        if (table == QLatin1String("Produkt")) {
            if (f[1].isEmpty() || f[3].isEmpty())
                return bad(lineNr, QStringLiteral("ein Produkt braucht Text (Type) und Artikel-Nr."));
            // A type may occur several times with different processing; the pair has to be unique
            // because the import looks a product up by both.
            const QString key = f[1] + QLatin1Char(';') + f[2];
            if (productKeys.contains(key))
                return bad(lineNr, fmt(QStringLiteral("Type \"%@\" mit Verarbeitung \"%@\" steht schon weiter oben"), f[1], f[2]));
            productKeys.insert(key);
            ShopProducts::Product p{f[1], f[2], f[3], {}};
            // Gaps are allowed: with only the second further number filled, the list holds that
            // one entry.
            for (int k = 4; k < fieldCount; ++k)
                if (!f[k].isEmpty()) p.furtherNrs << f[k];
            out.products.push_back(std::move(p));
        } else if (table == QLatin1String("Hintergrund") || table == QLatin1String("Zusatzoption")
                   || table == QLatin1String("Befestigung") || table == QString::fromUtf8("Rückseite")) {
            if (f[1].isEmpty() || f[3].isEmpty())
                return bad(lineNr, QStringLiteral("eine Option braucht Text und Artikel-Nr."));
            if (!f[2].isEmpty() || !restEmpty(4))
                return bad(lineNr, QStringLiteral("eine Option hat nur Text und Artikel-Nr."));
            // An option text is stored without a check for repeats, and the import adds each entry
            // that fits. "Ösen" and "Ösen groß" would both add their article to an order asking
            // for "Ösen groß".
            auto& list = table == QLatin1String("Hintergrund")    ? out.hintergrund
                       : table == QLatin1String("Zusatzoption") ? out.zusatzoption
                       : table == QLatin1String("Befestigung")  ? out.befestigung
                                                                 : out.rueckseite;
            list.push_back({f[1], f[3]});
        } else if (table == QLatin1String("Staffeltrenner") || table == QLatin1String("Versand")
                   || table == QLatin1String("Haupttext")) {
            if (single.contains(table)) return bad(lineNr, fmt(QStringLiteral("\"%@\" steht schon weiter oben"), table));
            single.insert(table);
            if (table == QLatin1String("Haupttext")) {
                if (!restEmpty(2)) return bad(lineNr, QStringLiteral("der Haupttext hat nur das Feld Text"));
                // Walks from one percent sign to the next, stepping over the digit after it. "%1 x
                // %2 cm" passes; "100 %" fails because nothing follows the sign, and "%3" because
                // of the digit.
                for (int k = f[1].indexOf(QLatin1Char('%')); k >= 0; k = f[1].indexOf(QLatin1Char('%'), k + 2))
                    if (k + 1 >= f[1].size() || (f[1][k + 1] != QLatin1Char('1') && f[1][k + 1] != QLatin1Char('2')))
                        return bad(lineNr, QStringLiteral("im Haupttext steht nur %1 (Höhe) oder %2 (Breite) nach einem %"));
                out.mainText = f[1];
            } else {
                if (!f[1].isEmpty() || !f[2].isEmpty() || !restEmpty(4))
                    return bad(lineNr, fmt(QStringLiteral("\"%@\" hat nur die Artikel-Nr."), table));
                (table == QLatin1String("Versand") ? out.shippingNr : out.separatorNr) = f[3];
            }
        } else {
            return bad(lineNr, fmt(QStringLiteral("unbekannte Tabelle \"%@\""), table));
        }
    }
    if (!header) return bad(lines.size(), QStringLiteral("die Kopfzeile fehlt"));
    return out;
}

std::optional<ShopProducts> loadShopCatalogue(const QString& folder, QString* message)
{
    if (folder.isEmpty()) {
        *message = QStringLiteral("Der Shop-Katalog kann erst gelesen werden, wenn eine Firma geöffnet ist.");
        return std::nullopt;
    }
    // The folder may come with or without its closing slash.
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    path += shopCatalogueFileName();
    QFile file(path);
    if (!file.exists()) {
        // None is returned even when the skeleton was written, as it has no products yet and the
        // import could not match anything against it.
        const IoResult written = writeFileAtomically(path, shopCatalogueSkeleton(), false);
        if (!written.ok())
            *message = fmt(QStringLiteral("Der Shop-Katalog %@ konnte nicht angelegt werden:|%@"), path,
                           written.failureText());
        else
            *message = fmt(QStringLiteral("Es gab noch keinen Shop-Katalog. Eine leere Vorlage wurde angelegt:|%@||"
                                          "Tragen Sie dort Ihre Produkte, Optionen, Staffeltrenner und Versand ein "
                                          "und importieren Sie die Auftragsdatei dann noch einmal."),
                           path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *message = fmt(QStringLiteral("Der Shop-Katalog %@ kann nicht gelesen werden."), path);
        return std::nullopt;
    }
    // Reading is capped at one byte above the limit: enough for the size test in readShopCatalogue
    // to fail, without loading a huge file.
    const QByteArray data = file.read(maxCatalogue + 1);
    QString error;
    std::optional<ShopProducts> products = readShopCatalogue(data, &error);
    if (!products)
        *message = fmt(QStringLiteral("Der Shop-Katalog ist fehlerhaft und die Aufträge wurden nicht importiert:|%@"), error);
    return products;
}
