#pragma once
#include "core/values/Values.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <cstdint>
#include <vector>

class Persons;

// The supplier entries of an article as its edit dialog handles them
// ("ArtklLiefArray" with "ArtklAktLiefPos" the current one). Each change goes
// into the dictionary given, which is the dialog's working copy.

// Before the dialog opens: an article without supplier entries gets one
// empty entry with one empty purchase row. False (with the message
// "Lieferanten-Array < Idx") when the current index names no entry.
bool prepareSupplierEntries(Dict& article);
// Before storing: the empty entry prepareSupplierEntries gave an article that
// had none (`original`) goes again while nobody filled it, so that only an
// edit changes the article.
void dropUnusedSupplierEntry(Dict& article, const Dict& original);

// Appends an empty entry with one empty purchase row and makes it current; answers its index.
int64_t newSupplierEntry(Dict& article);

// Removes the current entry; the one at the same index becomes current (0
// when it was the last), and "ArtklAktLiefPos" says so. The only entry stays
// ("Ein Lieferant muß vorhanden bleiben", false).
bool deleteSupplierEntry(Dict& article);

// Makes entry i current; false when there is none.
bool setCurrentSupplier(Dict& article, int64_t i);

// The items of the current-supplier pop-up: "<row 0 purchase price> / <supplier>",
// "Kein Lieferant" for an entry without a supplier person.
std::vector<QString> supplierEntryTitles(const Dict& article, Persons& pers);

// The supplier person chosen for the current entry (0 clears "LiefLink" and "LiefName").
void setEntrySupplier(Dict& article, Persons& pers, int64_t personLink);

// The supplier's page of the article: "<supplier's web address>/artd/?<order
// number>", the order number percent-encoded whole. None without an order
// number or with an address that is not http or https (one without a scheme
// counts as http).
std::optional<QUrl> supplierArticleUrl(const QString& supplierUrl, const QString& orderNr);
