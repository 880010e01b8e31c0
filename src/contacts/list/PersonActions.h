#pragma once
#include "core/values/Values.h"

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

class Persons;

// What the person list's commands compute; the window asks, shows and opens.

// Why the marked persons may not be deleted: the message for the first one
// that a document or, as supplier, an article still names; none when all may go.
std::optional<QString> personInUseMessage(const std::vector<Dict>& marked);

// The first address of a person as text for the clipboard (name lines,
// street, postcode and town, country, the numbers, e-mail, both remarks).
QString personAddressText(const Dict& person);

// The e-mail to every marked person: one "mailto:" address with all their
// e-mail addresses (blanks and line breaks removed, each percent-encoded so
// that no address can add headers). missing receives the display name of the
// first person without an e-mail address; the address is then none.
std::optional<QUrl> personMailUrl(const std::vector<Dict>& marked, QString* missing = nullptr);
// The e-mail to one address typed in a field, encoded the same way; none when it is empty.
std::optional<QUrl> personMailUrl(const QString& address);

// The German IBAN of a bank code (8 digits) and account number (at most 10
// digits, padded with zeros), with the check digits of ISO 7064 MOD 97-10;
// none when the numbers are no such numbers.
std::optional<QString> germanIban(const QString& blz, const QString& konto);
// Replaces a German account number of the person by its IBAN ("Konto");
// answers whether it did. Numbers that do not fit are left alone.
bool calcIBAN(Dict& person);

// Builds the letter salutation of address idx (past the end: address 0) from
// the salutation named like the title word (else the first), with its
// placeholders expanded by the form engine, and stores it as its "Anrede".
void createAnredeText(Persons& pers, Dict& person, int64_t idx, const QString& titel);

// A new person for the list: a copy of the template "PersonenDefault" when
// fromTemplate (and one exists), else a plain one in the group the list
// shows: the group of a plain group item (filter 11 + i), or the chosen
// groups of the group filter (10). None when the list is full.
std::optional<Dict> newListPerson(Persons& pers, int64_t filter, const Array& groups, bool fromTemplate);

// A copy of a person as a new record (new Link and number, no Address Book
// ids), active, remembering its source under "SourceLink".
std::optional<Dict> duplicatePerson(Persons& pers, const Dict& source);

// The employees: the persons in the group named "Mitarbeiter" that are not deleted.
std::vector<Dict> personEmployees(const Persons& pers);
