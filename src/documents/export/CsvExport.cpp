/*
 * Produces the three document lists as semicolon-separated text by letting the form engine fill a
 * generated form. The column tables drive it: csvFormText turns them into a "#K" and a "#D" line,
 * placedRow lays out one of these, fieldsOf splits the result at the control character, and
 * Rows::append makes the CSV cells. csvListText does this once for the heads and then for each
 * document, filling the shared recordContext before a row and clearing it before it returns.
 * exportCsvList writes a file only when the whole text was built.
 */
#include "documents/export/CsvExport.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/settings/TextFiles.h"
#include "core/text/Format.h"
#include "core/text/TextEncoding.h"
#include "core/units/DecimalText.h"
#include "documents/export/ExportFirm.h"
#include "documents/store/Documents.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/layout/RunGuards.h"
#include "forms/rows/FormRows.h"

namespace {
// One column: its head, what the data row places there, and whether its
// data stand in quotes whatever they hold.
struct Column {
    // Both texts are UTF-8 literals, so they are read through QString::fromUtf8.
    const char* head;
    const char* data;
    // Applies to data rows only; a head is quoted just when its characters demand it.
    bool quoted = false;
};

const std::vector<Column>& fakturColumns()
{
    // Heads, form text and the expected number of fields all come from this table, so a column is
    // added or moved in one place.
    static const std::vector<Column> c = {
        {"Status", "<FART>"},           {"Datum", "<FDATUM>"},           {"Fakt-Nr", "<FNR>"},
        {"Rech-Nr", "<FRECHNR>"},       {"Kunden-Nr.", "<KNUMMER>"},     {"Name", "<KNAME1>"},
        {"Keine Mwst", "<KNOMWST>"},    {"Land", "<KLAND>"},             {"Umst-ID", "<KUMSTID>"},
        {"Zahlungsart", "<FZAHLART>"},  {"Zahldatum", "<FGEZAHLTDATUM>"}, {"Bemerkung", "<FBEMERK>"},
        {"Netto", "<FNETTO>"},          {"Brutto", "<FBRUTTO>"},
    };
    return c;
}

// The sender's columns (3 to 9) and the billing number (19) are the
// installation's values, put into the fields after the layout: the engine
// would read a "<" in them as a placeholder.
const std::vector<Column>& dhlColumns()
{
    // Positions matter here: dhlConstant addresses columns 3 to 9 and 19 by number, so a column
    // inserted before one of them means renumbering its cases.
    static const std::vector<Column> c = {
        {"Sendungsreferenz", "K: <KNUMMER> F: <FNR>"},
        {"Sendungsdatum", "<Datum>"},
        {"Absender Name 1", "", true},
        {"Absender Name 2", "", true},
        {"Absender Name 3", "", true},
        {"Absender Straße und Hausnummer", "", true},
        {"Absender PLZ", ""},
        {"Absender Ort", "", true},
        {"Absender Land", "", true},
        {"Empfänger Name 1", "<KLIEFERNAME>", true},
        {"Empfänger Name 2", "<KLIEFERNAME2>", true},
        {"Empfänger Straße und Hausnummer", "<KLIEFERSTRASSE>", true},
        {"Empfänger PLZ", "<KLIEFERPLZ>", true},
        {"Empfänger Ort", "<KLIEFERSTADT>", true},
        {"Empfänger Land", "<KLIEFERLAND>"},
        {"Empfänger E-Mail", "<KLIEFEREMAIL>"},
        {"Gewicht", "<FGEWICHT/1000>"},
        {"Produkt- und Servicekennzeichnung", "V01PAK"},
        {"Abrechnungsnummer", ""},
    };
    return c;
}

const std::vector<Column>& dpdColumns()
{
    static const std::vector<Column> c = [] {
        static const char* const heads[] = {
            "Anrede", "Firma", "Vorname", "Nachname", "Land", "PLZ", "Ort", "Straße", "Hausnummer",
            "Sendungsreferenz", "Telefon", "E-Mail", "Adresszusatz", "Bundesstaat", "Wareninhalt", "Gewicht",
            "default", "Sendungsreferenz 2", "Versandprodukt", "Zusatzleistungen", "Anzahl Pakete Sendung",
            "Zollwert", "Währung", "Frankatur", "Pakettyp", "Rechnungsnummer", "Rechnungsdatum", "SPRN",
            "EORI-Nummer (Absender)", "UID (Empfänger)", "Bemerkung", "WTNR", "Anzahl Artikel", "Länge", "Breite",
            "Höhe", "Abstellort (Versender-ASG)", "Zustellinformation", "Artikel", "Herkunftsland", "Nettogewicht",
            "Bruttogewicht", "Warenwert", "Stück", "Rechnungspositionsnummer", "Warenwert (Höherversicherung)",
            "Warenart (Höherversicherung)", "Abteilung", "Gebäude", "Stockwerk",
            "Vollständiger Name gemäß Ausweis", "Telefon (ID-Check)", "Ausweisnummer", "Zielnetzwerk",
            "MRN-Nummer", "Anrede (Absender)", "Firma (Absender)", "Vorname (Absender)", "Nachname (Absender)",
            "Land (Absender)", "PLZ (Absender)", "Ort (Absender)", "Straße (Absender)", "Hausnummer (Absender)",
            "Telefon (Absender)", "E-Mail (Absender)", "Bundesstaat (Absender)",
            "Proaktive Benachrichtigung - Nachrichtensprache", "Proaktive Benachrichtigung - Benachrichtigung bei",
            "Proaktive Benachrichtigung - E-Mail"};
        // Column numbers count from 1: {10, "<FREFERENZ,,35>"} goes to out[9], the first
        // "Sendungsreferenz". A number must stay within the heads, as the index is not checked,
        // and inserting a head moves the numbers behind it.
        static const std::pair<int, const char*> filled[] = {
            {1, "<KLIEFERANREDE,,10>"},   {2, "<KLIEFERNAME,,50>"},          {3, "<KLIEFERVORNAME,,35>"},
            {4, "<KLIEFERNACHNAME,,50>"}, {5, "<KLIEFERLANDISO,,3>"},         {6, "<KLIEFERPLZ,,10>"},
            {7, "<KLIEFERSTADT,,50>"},    {8, "<KLIEFERSTRASSEOHNENR,,50>"}, {9, "<KLIEFERHAUSNR,,8>"},
            {10, "<FREFERENZ,,35>"},      {12, "<KLIEFEREMAIL,,50>"},        {16, "<FGEWICHTDPD,,4>"},
        };
        std::vector<Column> out;
        // Each column starts without data, so one that is not filled below still gets its empty
        // field and the row keeps its full width.
        for (const char* h : heads) out.push_back({h, ""});
        for (const auto& [col, data] : filled) out[size_t(col - 1)].data = data;
        return out;
    }();
    return c;
}

const std::vector<Column>& columnsOf(CsvList list)
{
    switch (list) {
    case CsvList::dhl: return dhlColumns();
    case CsvList::dpd: return dpdColumns();
    case CsvList::faktur: break;
    }
    return fakturColumns();
}

// The firm's values of the DHL list, by column (1-based).
QString dhlConstant(int column, const ExportFirm& f)
{
    switch (column) {
    case 3: return f.dhlName1;
    case 4: return f.dhlName2;
    case 5: return f.dhlName3;
    case 6: return f.dhlStreet;
    case 7: return f.dhlPostcode;
    case 8: return f.dhlTown;
    case 9: return f.dhlCountry;
    case 19: return f.dhlBillingNumber;
    }
    // Other columns get an empty text, so a recipient field the engine left empty stays empty.
    return QString();
}

bool needsQuotes(const QString& field)
{
    // These characters would otherwise end the field or the row, or be read as the start of a
    // quoted field.
    for (QChar c : field)
        if (c == u';' || c == u'"' || c == u'\r' || c == u'\n') return true;
    return false;
}

// A text a spreadsheet would take for a formula; numbers ("-12,50") are left alone.
bool startsFormula(const QString& field)
{
    if (field.isEmpty()) return false;
    const QChar c = field[0];
    if (c != u'=' && c != u'+' && c != u'-' && c != u'@' && c != u'\t' && c != u'\r') return false;
    // A leading sign alone does not decide: "-12,50" reads as a number to its end and passes,
    // "-A1" does not and counts as a formula.
    return !readEntireDecimal(field, u"%€").has_value();
}

QString csvField(QString field, bool quoted, bool guardFormulas)
{
    // The apostrophe goes in before the quoting so that it ends up inside the quotes: =A1;B1
    // becomes "'=A1;B1".
    if (guardFormulas && startsFormula(field)) field.prepend(QLatin1Char('\''));
    if (!quoted && !needsQuotes(field)) return field;
    // Doubling must come before the outer quotes are added, or those would be doubled too: Hotel
    // "Post" becomes "Hotel ""Post""".
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

// The row the engine placed into the buffer (without its line feed), split into its fields.
std::optional<QStringList> fieldsOf(QString row, size_t columns)
{
    if (row.endsWith(QLatin1Char('\n'))) row.chop(1);
    const QStringList fields = row.split(QChar(csvFieldMark));
    // split keeps empty fields, so the count differs only when marks were added or lost. A value
    // that itself holds the mark would give a DHL row 20 parts instead of 19 and push its later
    // fields one column on.
    if (size_t(fields.size()) != columns) return std::nullopt;
    return fields;
}

// Holds references only: the column table is static, but the caller's firm must outlive this
// object.
struct Rows {
    const std::vector<Column>& columns;
    CsvList list;
    const ExportFirm& firm;
    QString out;

    // Appends one row; the reason when a field cannot be written.
    std::optional<QString> append(const QStringList& fields, bool head)
    {
        // Cells are collected here first and reach out only after the last field passed, so a
        // refused row leaves no partial text behind.
        QStringList cells;
        for (int i = 0; i < fields.size(); ++i) {
            const Column& col = columns[size_t(i)];
            QString value = fields[i];
            // Puts in the sender's values and the billing number, whose columns the form text
            // leaves empty; fields count from 0, dhlConstant from 1.
            if (!head && list == CsvList::dhl && value.isEmpty()) value = dhlConstant(i + 1, firm);
            QString why;
            // The encoded bytes are dropped; the call is a test made field by field so that the
            // message can name the column.
            if (!encodeText(value, EncodingUtf8, &why))
                return fmt(QStringLiteral("Spalte „%@“: %@"), QString::fromUtf8(col.head), why);
            // Only the document list is guarded against formulas; in a shipment list the
            // apostrophe would become part of the name or number.
            cells.append(head ? csvField(value, false, false) : csvField(value, col.quoted, list == CsvList::faktur));
        }
        out += cells.join(QLatin1Char(';'));
        out += QLatin1Char('\n');
        return std::nullopt;
    }
};

// Lays out one line kind with the engine's text output into a buffer of its
// own, so that a line break inside a value cannot be taken for the row's end.
std::optional<QString> placedRow(const QString& kind, int missingMode)
{
    // The guard has to live until text() was read; the returned value is built before the guard is
    // destroyed.
    TextOutGuard buffer;
    if (place_row(kind, missingMode, rowKindFrame, -1) < 0) return std::nullopt;
    return buffer.text();
}
} // namespace

QString csvListName(CsvList list)
{
    switch (list) {
    case CsvList::dhl: return QStringLiteral("DHL");
    case CsvList::dpd: return QStringLiteral("DPD");
    case CsvList::faktur: break;
    }
    return QStringLiteral("Faktur");
}

QString csvFormName(CsvList list) { return csvListName(list) + QStringLiteral(" Export"); }

QStringList csvHeads(CsvList list)
{
    QStringList out;
    for (const Column& c : columnsOf(list)) out.append(QString::fromUtf8(c.head));
    return out;
}

RichText csvFormText(CsvList list)
{
    QStringList data;
    for (const Column& c : columnsOf(list)) data.append(QString::fromUtf8(c.data));
    const QString mark = QString(QChar(csvFieldMark));
    // Both lines carry one mark fewer than there are columns, which is what lets fieldsOf check
    // heads and data against the same count.
    return RichText(QStringLiteral("#K") + csvHeads(list).join(mark) + QStringLiteral("\n#D") + data.join(mark)
                    + QLatin1Char('\n'));
}

CsvText csvListText(Documents& docs, const std::vector<int>& marked, CsvList list, const ExportFirm& firm)
{
    CsvText result;
    const std::vector<Column>& columns = columnsOf(list);
    // Held to the end of the function, so the form is loaded and every row laid out under the same
    // zoom.
    FormZoomGuard zoom(1.0);
    FormRows rows;
    const RichText text = csvFormText(list);
    // The form comes from the text passed in. On failure the result goes back with neither text
    // nor message.
    if (loadFormat(rows, QString(), csvFormName(list), -1, &text, false).result < 0) return result;

    Rows out{columns, list, firm, QString()};
    const std::optional<QString> head = placedRow(QStringLiteral("#K"), missingSkip);
    if (!head) return result;
    // The heads are fixed literals that UTF-8 can carry, so the reason append might return is
    // dropped.
    if (const std::optional<QStringList> f = fieldsOf(*head, columns.size())) (void)out.append(*f, true);
    else return result;

    for (int i : exportOrder(docs, marked)) {
        const FaktRecord* r = docs.record(i);
        const Dict d = docs.dict(i);
        // The address links below are set only when a customer is found; without this, a document
        // lacking one would be laid out with the links of the document before it.
        clearRecordContext();
        recordContext.f_pos = i;
        recordContext.pers = pers4Link(persons(), r->fPersLink, false);
        // The document's own addresses: a parcel goes where the document sends it.
        if (recordContext.pers) {
            recordContext.rechAdrLink = dicLong(d, KEY("FaktRechAdrLink"));
            recordContext.liefAdrLink = dicLong(d, KEY("FaktLieferIdx"));
        }
        // Set again for each row, because the documents of one list can differ in their euro flag.
        lay.currencyMode = r->has(FaktBit::euro);
        const std::optional<QString> row = placedRow(QStringLiteral("#D"), missingReport);
        if (!row) {
            clearRecordContext();
            return result;
        }
        const std::optional<QStringList> fields = fieldsOf(*row, columns.size());
        if (!fields) {
            result.message = documentMessage(docs, i, QStringLiteral("Ein Feld enthält ein Steuerzeichen, das die Liste "
                                                                     "nicht aufnehmen kann.||Es wurde keine Datei geschrieben."));
            clearRecordContext();
            return result;
        }
        if (const std::optional<QString> why = out.append(*fields, false)) {
            result.message = documentMessage(docs, i, *why + QStringLiteral("||Es wurde keine Datei geschrieben."));
            clearRecordContext();
            return result;
        }
        // Counted only once the row has been appended, so the number matches the data rows in the
        // text.
        ++result.documents;
    }
    clearRecordContext();
    // Set only here, after the last row: each earlier return leaves text nil, and exportCsvList
    // then writes nothing.
    result.text = out.out;
    return result;
}

ExportResult exportCsvList(Documents& docs, const std::vector<int>& marked, CsvList list, const ExportFirm& firm,
                           const QString& path)
{
    ExportResult result;
    CsvText text = csvListText(docs, marked, list, firm);
    result.message = text.message;
    if (!text.text) return result;
    const IoResult written = writeTextFile(*text.text, path, 0);
    if (!written.ok()) {
        result.message = written.failureText();
        return result;
    }
    // Unlike exportBag, this changes no document, so the same ones can be exported again.
    result.written = true;
    result.documents = text.documents;
    return result;
}
