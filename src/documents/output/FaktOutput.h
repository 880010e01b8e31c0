#pragma once
#include <QString>
#include <functional>

class Documents;

// How a document leaves the program.
enum class OutputMode : int {
    print = 0,
    mailPdf = 1,
    mailText = 2,
    issueOnly = 3,  // numbers, dates and bookings; only the PDF copy in the PDF folder is written
    savePdf = 4,
};

// Sends document `index` out under its title once it has its numbers (the
// window's print panel, save panel or mail). True when it went out; false when
// it was cancelled or failed (the delivery said why).
using FaktDelivery = std::function<bool(int index, const QString& title)>;

// Issues and outputs a document: the checks first (connection of a network
// client, customer, lines, shortage), then the date of the current kind and
// the numbers, which stay only when the delivery succeeded; then the printed or
// mailed flag, the request to sync, the customer's last purchase and status,
// the stock question and the immediate booking; the open orders are counted
// again for a single output (batchPos 0) and a batch's first document (1).
// 0, or -1 when refused or cancelled (the document is then as before).
int outputFaktur(Documents& docs, int index, OutputMode mode, int batchPos, const FaktDelivery& deliver);

// Writes the document, laid out with the letterheads of its form layout, as a
// PDF file at `path` (through a temporary file; no half file is left). False
// with errorText when it could not be written.
bool writeFaktPdf(Documents& docs, int index, const QString& path, QString* errorText = nullptr);

// The copy of the output in the PDF folder under the document's title. Says
// "PDF-Ordner ist nicht vorhanden" without a PDF folder and a failed write
// with its reason; false then.
bool writeFaktPdfCopy(Documents& docs, int index);
