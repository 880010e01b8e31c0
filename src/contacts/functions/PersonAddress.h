#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <optional>

// The addresses of a person ("PersAdrArray": 0 the invoice address, 1 the
// delivery address, 2 and up the contact persons) read and written by index.
// Other subsystems use these, never the keys of the array themselves.
//
// Every function is bounds-safe. Two index rules: the general members
// (persAdrString, persAdrHas, persAdrLong, persAdrName1Disp and the setters)
// read and write address 0 for an index at or past the end; the fixed-key
// getters answer empty for such an index. A person without addresses (the
// empty dictionary stands for none) gives empty results and takes no values.

// The number of addresses.
int persAdrCount(const Dict& person);
// The address at idx, or none.
std::optional<Dict> persAdr(const Dict& person, int64_t idx);

QString persAdrString(const Dict& person, Key key, int64_t idx);
bool persAdrHas(const Dict& person, int64_t idx, Key key);
int64_t persAdrLong(const Dict& person, int64_t idx, Key key);

QString persAdrTitel(const Dict& person, int64_t idx);
QString persAdrName1(const Dict& person, int64_t idx);
QString persAdrName2(const Dict& person, int64_t idx);
QString persAdrName1Disp(const Dict& person, int64_t idx);
QString persAdrName2Disp(const Dict& person, int64_t idx);
QString persAdrStrasse(const Dict& person, int64_t idx);
QString persAdrPLZ(const Dict& person, int64_t idx);
QString persAdrOrt(const Dict& person, int64_t idx);
// "PLZ Ort"; a missing part as "".
QString persAdrPlzOrt(const Dict& person, int64_t idx);
QString persAdrLand(const Dict& person, int64_t idx);
QString persAdrTelefon(const Dict& person, int64_t idx);
QString persAdrFax(const Dict& person, int64_t idx);
QString persAdrMobil(const Dict& person, int64_t idx);
QString persAdrPrivat(const Dict& person, int64_t idx);
QString persAdrAnrede(const Dict& person, int64_t idx);
QString persAdrIhrZeichen(const Dict& person, int64_t idx);
std::optional<Date> persAdrGeburtstag(const Dict& person, int64_t idx);

// The key of this machine's Address Book id: "ABID" on a machine alone or the
// server, "ABID<n>" on client n.
Key persAdrABIDKey();
// The Address Book id of the address as this machine sees it; none past the end.
std::optional<QString> persAdrABID(const Dict& person, int64_t idx);

// Stores the text with its line breaks turned into "|" (an empty text removes
// the key); answers whether the stored value changed.
bool persAdrSetString(Dict& person, int64_t idx, Key key, const QString& value);
void persAdrSetBool(Dict& person, int64_t idx, Key key, bool flag);
void persAdrSetLong(Dict& person, int64_t idx, Key key, int64_t value);
// Stores the id unchanged (none removes it); nothing past the end.
void persAdrSetABID(Dict& person, int64_t idx, const std::optional<QString>& value);

// A name stored as last name, "<", first name is shown as first name, blank,
// last name; only the first "<" splits, and an empty first name shows the last name alone.
QString splitNameForDisplay(const QString& stored);

// The position of the first address whose "Link" is the given one, else the default.
int64_t adrIdx4Link(const Dict& person, int64_t addressLink, int64_t defaultIndex);
