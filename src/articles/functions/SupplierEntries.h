#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <optional>

// The supplier entries of an article ("ArtklLiefArray"): who supplies it, the
// supplier's order number, price unit, minimum order, factor and purchase
// rows. Getters are bounds-safe; setters pad the array with empty entries up
// to the one they write, and 0, an empty text or 0.0 removes the key.

// The index of the current supplier entry ("ArtklAktLiefPos").
int64_t aktLiefPos(const Dict& article);
// The number of supplier entries.
int64_t liefCount(const Dict& article);
// Entry i, or none.
std::optional<Dict> liefEntry(const Dict& article, int64_t i);

int64_t liefLong(const Dict& article, int64_t i, Key key);
QString liefString(const Dict& article, int64_t i, Key key);
double liefDouble(const Dict& article, int64_t i, Key key);
void setLiefLong(Dict& article, int64_t i, Key key, int64_t value);
void setLiefString(Dict& article, int64_t i, Key key, const QString& value);
void setLiefDouble(Dict& article, int64_t i, Key key, double value);
// The purchase prices of entry i were entered gross.
void setSaveEkBrutto(Dict& article, int64_t i, bool flag);

// The supplier's order number: of the first entry supplied by `supplier`
// (a Link above 0), else of the current entry; index receives the entry used.
QString liefBestellNr(const Dict& article, Link supplier, int64_t* index = nullptr);
