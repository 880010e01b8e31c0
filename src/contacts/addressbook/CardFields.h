#pragma once
#include "contacts/addressbook/VCard.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

// How an address of a person and a contact card map onto each other. Only the
// properties named here are set; the card keeps everything else, and phones,
// addresses and URLs of other kinds stay as they are.

// The custom property that carries the salutation ("Anrede").
extern const QString salutationProperty;

// The kind of a TEL by its TYPE: "work", "workfax", "homefax", "home", "mobile", or "" (untyped).
QString telLabel(const VCardProperty& tel);
// The text of the first property of the name and label (for TEL the labels
// above, for ADR and URL "work", "home" or ""), none when there is none.
std::optional<QString> abValueForLabel(const VCard& card, const QString& name, const QString& label);
// The first property of the name and label gets the text; with none the text
// is added with that label, except an empty one. An empty text removes the property.
void abPutValueForLabel(VCard& card, const QString& name, const QString& label, const QString& text);

// Whether the card shows a firm (KIND:org, or an organisation without a person's name).
bool cardIsFirm(const VCard& card);

// Writes address idx of the person into the card; withText also writes the fax.
void putAddressToCard(const Dict& person, int64_t idx, bool withText, VCard& card);
// Takes the card's fields into address idx; answers how many changed.
int64_t copyCardToAddress(const VCard& card, Dict& person, int64_t idx);
// The record's fields of the card (the home page into "Url"); answers how many changed.
int64_t copyCardRest(const VCard& card, Dict& person);
// The categories of the card.
QStringList cardCategories(const VCard& card);
void setCardCategories(VCard& card, const QStringList& names);
