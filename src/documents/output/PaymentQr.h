#pragma once
#include <QString>
#include <optional>

class Documents;

// The text of an EPC payment QR code (version 001, UTF-8, credit transfer) for
// document `index`: the firm's BIC, account holder and IBAN from the settings
// ("XRechKtoBIC", "XRechKtoInhaber", "XRechKtoIBAN"), the gross total, and as
// remittance the customer's title and name with the invoice number. None when
// the customer is missing ("Kunde fehlt" was shown).
std::optional<QString> sepaQRText(Documents& docs, int index);
