#pragma once
#include "documents/export/ExportResult.h"

#include <QString>
#include <optional>
#include <vector>

class Documents;
struct ExportFirm;

// The billing file of the billing agency: fixed-width lines ending in CR LF.
// A head line with the sums and counts of the invoice and credit records,
// then one line per VAT slot of each billed document:
//
//   0  record type "81" invoice, "85" credit
//   2  first number (5 digits): invoice the firm's, credit the customer's "KelvBAGNr"
//   8  second number (5 digits): the other one
//  14  gross of the slot (8 digits, hundredths)
//  22  VAT rate (4 digits, hundredths of a percent)
//  27  cash discount rate (3 digits; 999 for none, always for credits)
//  30  payable (8 digits): the gross less the cash discount
//  41  document date, 47 due date (+14 days with cash discount, else +35): ddmmyy
//  53  invoice number (invoice) or document number (credit), 10 digits
//  66  "  " (invoice) or "52" (credit), then twelve blanks: 80 characters
//
// The head line: "12", the firm's number, " ", invoice sum (10), " ", invoice
// count (6), " ", credit sum (10), " ", credit count (6), " 50 ", today
// (yyyymmdd), " EUR  ", the firm's name in 30 characters, four blanks, its
// telephone in 20, one blank and its number again.
constexpr int bagNameWidth = 30;
constexpr int bagTelephoneWidth = 20;

// The file's text for the documents (table indices; walked in table order).
// A document is left out when it is billed already, has neither invoice nor
// credit-note date, or its customer has no "KelvBAGNr". Nil with a message
// when a document has no customer ("Kunde fehlt") or a value does not fit its
// field; the message names the document.
struct BagFile {
    std::optional<QString> text;
    QString message;
    std::vector<int> handled;  // the documents to flag as billed once the file is written
    int dataLines = 0;
};
BagFile bagFileText(Documents& docs, const std::vector<int>& marked, const ExportFirm& firm);

// Writes the file as UTF-8 with a byte-order mark through a temporary file;
// only when it was written are the documents flagged billed
// (f_bit.BAG_bezahlt) and marked changed, so that a failed write bills none.
ExportResult exportBag(Documents& docs, const std::vector<int>& marked, const ExportFirm& firm, const QString& path);
