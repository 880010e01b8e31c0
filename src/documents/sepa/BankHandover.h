#pragma once
#include "core/scripts/ScriptHandler.h"
#include "core/values/Values.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Documents;
struct FaktRecord;

// The hand-over of marked documents to a banking program: direct debits from
// customers, transfers for purchase orders and credit notes (kinds 8 and 9),
// one call of the bank script per document ("BankX" handler "bankx" with
// fifteen elements, "MacGiro" handler "macgiro" with one line of 44 fields).
// A document handed over gets f_bit.bankx and is marked changed.

// The settings of the hand-over (company preferences).
struct BankXSettings {
    int64_t macGiro = 0;  // "BankXMacGiro": 0 Bank X Pro, 1 MacGiro
    int64_t subTyp = 38;  // "BankXSubTyp"
    QString konto;        // "BankXKonto": the firm's own IBAN
    QString glaeubigerId; // "GlaeubigerId"
    QString zweck, zweckGut, zweckEinkauf;  // purpose templates of debits, credit notes, purchase orders
};
BankXSettings bankXSettings();
void storeBankXSettings(const BankXSettings& s);

// The rules of the sub-type code.
QString bankXLocalInstrument(int64_t subTyp);  // 42, 43 "COR1"; 36, 37, 40, 41 "B2B"; else "CORE"
QString bankXYesFlag(int64_t subTyp);          // 35, 37, 39, 41, 43 "yes"; else "no"
bool bankXIsTransfer(int kind);
// "invoice number/year" (the document number without an invoice number), the year of the kind's date.
QString bankXReference(const FaktRecord& r);
QString bankXDateText(int64_t day);  // "dd.mm.yyyy"
// The person's "BLZ" as it goes on: empty for an old bank code (leading digits other than 0), else as it is.
QString bankXBic(const QString& blz);

// The checks before the dialog, for each marked document in order: customer,
// date, IBAN length, handed over already. Each question offers "Abbrechen"
// (false: the action ends) and "Überspringen" (unmark(index) and on with the
// next document); "Nochmal" keeps a document handed over before.
bool checkBankXDocuments(Documents& docs, const std::vector<int>& marked, const std::function<void(int)>& unmark);
struct BankXCount {
    int debits = 0;
    int transfers = 0;
};
BankXCount countBankX(Documents& docs, const std::vector<int>& marked);
// The due day of a document: "ValutaDate", else the base date (today for
// kinds 8 and 9, else the invoice date) plus "Zahlfrist" of its payment method.
int64_t bankXDueDay(Documents& docs, int index);
// The due day all marked documents share; 0 when they differ.
int64_t commonBankXDueDay(Documents& docs, const std::vector<int>& marked);

// What one document hands over.
struct BankXPayment {
    bool transfer = false;
    QString customerName;  // for messages
    QString holder, iban, bic, purpose, mandateId, reference;
    int64_t mandateDay = 0;
    int64_t executionDay = 0;
    int64_t cents = 0;
};
// The payment of a document with the execution day (0: the document's own
// due day); none with the reason when it cannot go (no customer, a wrong
// IBAN or BIC, no mandate for a debit, an amount that is not positive or too large).
std::optional<BankXPayment> bankXPayment(Documents& docs, int index, const BankXSettings& s, int64_t executionDay,
                                         QString* problem);
// The fifteen elements of "bankx" and the line of "macgiro".
QStringList bankXElements(const BankXPayment& p, const BankXSettings& s);
QString macGiroLine(const BankXPayment& p, const BankXSettings& s);

// One run of the hand-over: its two files in the company folder, named by
// the time it began ("SEPA-Lastschriften 2026-12-28 1030.xml"; a run in the
// same minute gets " (2)" and so on), and what the scripts learn of the firm.
struct BankXRun {
    QString debitFile;
    QString transferFile;
    QString firmName;
    QString ownBic;
};
BankXRun newBankXRun(const QString& folder, const QDateTime& began);
// The firm's name and the BIC of its account from the settings.
void fillBankXFirm(BankXRun& run, const BankXSettings& s);
// The variables the scripts get beside their arguments (see SepaHandler.h).
QProcessEnvironment bankXEnvironment(const BankXRun& run, const BankXSettings& s, const BankXPayment& p);

// Runs a script: the installation's by default.
using BankXScript = std::function<ScriptRun(const QString& script, const QString& handler, const QStringList& arguments,
                                            const QProcessEnvironment& environment)>;
// Hands every marked document over, each with the common execution day (0:
// its own); a document that cannot go or whose script fails is named in a
// message, keeps its flag clear and the others go on. The number handed over.
int handOverBankX(Documents& docs, const std::vector<int>& marked, const BankXSettings& s, int64_t executionDay,
                  const BankXRun& run, const BankXScript& script = {});
