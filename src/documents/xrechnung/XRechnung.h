#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

class Documents;

// The e-invoice of an invoice (kind 4) or a credit note (kind 9) in the
// XRechnung 3.0 syntax of UBL 2.1: an Invoice, or a CreditNote for a credit
// note. The amounts are computed again from the lines as the totals of the
// document do (line totals, document discount per VAT rate, VAT per rate), so
// that the e-invoice adds up to the cent whatever the record's totals say.
//
// Every refusal is shown (through the prompter) before nothing is answered:
// a gross-price document, a missing customer, the customer without
// "LeitwegID" when the user cancels, a missing mandatory value, an unknown
// country. Offers and other kinds give nothing without a message.

// The XML text (UTF-8), or none.
std::optional<QByteArray> createXRechnung(Documents& docs, int index);

// What writing the e-invoice came to.
enum class XRechnungSaved { Written, Refused, WriteFailed };

// Writes the e-invoice of the document to path through a temporary file and
// a rename, so that a failure leaves no half file; a failed write is shown.
XRechnungSaved saveXRechnung(Documents& docs, int index, const QString& path);

// The text of the e-invoice for a preview, or none.
std::optional<QString> xRechnungVorschau(Documents& docs, int index);
