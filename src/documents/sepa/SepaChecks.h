#pragma once
#include <QString>

// Account numbers and identifiers of SEPA payments, checked before anything
// is handed to a bank: a wrong digit found here costs a returned debit later.

// The IBAN without blanks, in capitals.
QString compactIban(const QString& iban);
// An IBAN (blanks allowed) of a SEPA country with the length of that country
// and check digits that agree (ISO 13616, mod 97).
bool ibanValid(const QString& iban);
// A SEPA creditor identifier: country, two check digits, a three-character
// business code and the national part; the check digits are computed over the
// national part and the country (mod 97), the business code is not part of them.
bool creditorIdValid(const QString& id);
// A BIC of 8 or 11 characters: bank (4 letters), country (2 letters),
// location (2 letters or digits), branch (3, optional).
bool bicValid(const QString& bic);
