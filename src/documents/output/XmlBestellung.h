#pragma once
#include <QByteArray>
#include <optional>

class Documents;

// The purchase order of a one-line document as the XML a supplier's shop takes
// (UTF-8, one element per line): the document number, today as shipping date,
// the article's EAN, the line's net purchase price of one piece and its whole
// quantity; the orderer's data at the supplier are settings ("XmlBestell…").
// None, with the message shown, when the document has not exactly one line or
// its article is gone.
std::optional<QByteArray> xmlBestellung(Documents& docs, int index);
