#pragma once
#include "core/values/Values.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class Persons;

// The addresses of a person as its edit dialog offers them.

// The title of an address in the dialog's address menu: its "Name" when it
// has one; else "Rechnungsadresse" (0) and "Lieferadresse" (1); a contact
// person by its name (a firm's by its second line when that is filled). A
// contact person or delivery address that names another customer
// ("PersAltKdNr") is titled by that customer's invoice address.
QString addressMenuTitle(const Persons& pers, const Dict& person, int64_t index);
QStringList addressMenuTitles(const Persons& pers, const Dict& person);

// The address shown at an index: the address itself, or the invoice address
// of the customer its "PersAltKdNr" names (index above 0, the number taken
// from the field as the user typed it); borrowed tells which.
Dict shownAddress(const Persons& pers, const Dict& person, int64_t index, const QString& altKdNr, bool* borrowed);

// Appends an empty contact person whose "Link" is the highest address Link
// plus one and whose "IsFirma" is the setting "DefaultFirma"; answers its index.
int64_t appendContactPerson(Dict& person);
