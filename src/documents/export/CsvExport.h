#pragma once
#include "core/values/Values.h"
#include "documents/export/ExportResult.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Documents;
struct ExportFirm;

// The separated lists of documents: one head row, one row per document, ";"
// between the fields. Each list is a built-in form text laid out through the
// form engine's text output. Its fields are kept apart by a control
// character while the engine fills them, so that a ";", a quote or a line
// break in a name ends up inside its field: such a field is quoted as CSV
// quotes ("" for a quote). The document list, which goes to spreadsheets,
// also gets a "'" before a text that would start a formula.
enum class CsvList {
    faktur,  // the document list ("Faktur Export")
    dhl,     // the DHL shipment list ("DHL Export")
    dpd,     // the DPD shipment list ("DPD Export")
};

// "Faktur", "DHL", "DPD": the list's name in the proposed file name.
QString csvListName(CsvList list);
// "Faktur Export", "DHL Export", "DPD Export".
QString csvFormName(CsvList list);
// The head names of the columns, in order.
QStringList csvHeads(CsvList list);
// The built-in form text: a "#K" line with the heads and a "#D" line with
// the placeholders of each column, fields apart by csvFieldMark.
RichText csvFormText(CsvList list);
constexpr char16_t csvFieldMark = 0x1F;

// The list's text for the documents (table indices; walked in table order):
// every row ends with a line feed. Nil when the layout failed or a document
// holds a value the file cannot carry; the message then names the document.
struct CsvText {
    std::optional<QString> text;
    QString message;
    int documents = 0;
};
CsvText csvListText(Documents& docs, const std::vector<int>& marked, CsvList list, const ExportFirm& firm);

// Writes the list into the file as UTF-8 with a byte-order mark, through a
// temporary file: the old file stays unless the whole new one was written.
ExportResult exportCsvList(Documents& docs, const std::vector<int>& marked, CsvList list, const ExportFirm& firm,
                           const QString& path);
