#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One hand-over to the bank as a SEPA XML file: direct debits as
// pain.008.001.02, transfers as pain.001.001.03. These are the versions the
// banks of the German-speaking countries accept and the import filters of the
// Linux banking programs read; the later versions add nothing this hand-over
// needs. The file is written whole each time, so it is valid after every payment
// added to it, and read back by the same code to add the next one.

struct SepaPayment {
    QString endToEndId;   // the document's reference ("NOTPROVIDED" without one)
    QString name;         // the debtor of a direct debit, the creditor of a transfer
    QString iban;
    QString bic;          // empty: not given
    int64_t cents = 0;
    QString purpose;      // the unstructured remittance text
    QString mandateId;    // direct debits
    QDate mandateDate;    // direct debits: the date of signature
};

// The payments of one date, one own account and one kind of debit.
struct SepaGroup {
    QDate date;                  // collection date of debits, execution date of transfers
    QString localInstrument;     // debits: "CORE", "B2B" or "COR1"
    QString sequenceType;        // debits: "RCUR" or "OOFF"
    QString ownName;
    QString ownIban;
    QString ownBic;
    QString creditorId;          // debits
    std::vector<SepaPayment> payments;
};

struct SepaMessage {
    bool directDebit = true;
    QString messageId;
    QDateTime created;
    QString initiator;
    std::vector<SepaGroup> groups;

    int transactionCount() const;
    int64_t controlSum() const;
    // Adds the payment to the group of its date, account and kind (a new one when there is none).
    void add(const SepaGroup& groupKey, const SepaPayment& payment);
};

constexpr int sepaNameLength = 70;
constexpr int sepaPurposeLength = 140;
constexpr int sepaIdLength = 35;

// A text in the SEPA character set (letters, digits, blank and / - ? : ( ) . , ' +):
// umlauts and ß spelt out ("Ä" → "Ae"), accents dropped, "&" as "+", anything
// else a blank; blanks run together, at most maxLength characters.
QString sepaText(const QString& text, int maxLength);
// "123.45" for 12345 cents.
QString sepaAmount(int64_t cents);

// The XML text of the message (UTF-8).
QByteArray sepaXml(const SepaMessage& message);
// A file written by sepaXml read back; none with a German message for anything else.
std::optional<SepaMessage> readSepaXml(const QByteArray& xml, QString* error);
