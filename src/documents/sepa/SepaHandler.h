#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The installation's own bank scripts ("BankX" and "MacGiro", one program
// under both names): each call adds one payment to the hand-over's SEPA file
// and writes the whole file anew, so that it is valid after every call; a
// payment that cannot be read is refused and the file stays as it was.
//
// Arguments: the handler name, then what the program sends to the banking
// program: for "bankx" the fifteen elements (holder, own account, IBAN, BIC,
// "sepadebit"/"sepatransfer", purpose, -, program, local instrument,
// "yes"/"no", amount in cents, creditor id, mandate id, mandate date, execution
// date), for "macgiro" the one line of 44 tab-separated fields. What the
// banking program knows of itself and these lists leave out comes from the
// environment the program sets:
//   TAVOLIN2_SEPA_FILE       the hand-over's file (required)
//   TAVOLIN2_SEPA_NAME       the firm's name, creditor and debtor of its payments (required)
//   TAVOLIN2_SEPA_BIC        the BIC of the firm's account (optional)
//   TAVOLIN2_SEPA_CREDITOR   the creditor identifier (required for debits of "macgiro")
//   TAVOLIN2_SEPA_REFERENCE  the document's reference, the payment's end-to-end id
// On success the output is "0" and the exit code 0; otherwise the exit code
// is 1 and the error output says in German why.
struct SepaHandlerAnswer {
    int exitCode = 1;
    QString output;
    QString error;
};
SepaHandlerAnswer runSepaHandler(const QStringList& arguments, const QProcessEnvironment& environment);

// The largest hand-over file the handler reads back.
constexpr qint64 sepaFileLimit = 16 * 1024 * 1024;
