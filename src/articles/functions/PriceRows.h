#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <cstdint>

// The raw rows of an article's prices and texts, as stored: the sale price
// rows ("VkArray": rows 0 to 4 the price levels VK1 to VK5, every further row
// a customer or group price), the purchase rows of each supplier entry
// ("ArtklEkArray") and the info texts ("ArtklTextArray"). A missing array,
// row or key reads as 0 or empty; a setter that stores 0 or an empty text
// removes the key.

// A sale price row names a person group when its "ArtklVkKundenID" has this
// bit; the group's Link is the ID without it.
constexpr int64_t PRICE_GROUP_OFF = 0x800000;

int64_t artklVk(const Dict& article, int64_t n);
// Creates "VkArray" and pads it with empty rows up to row n; a 0 for a row
// that does not exist changes nothing.
void setArtklVk(Dict& article, int64_t n, int64_t price);
int64_t artklVkAnzahl(const Dict& article, int64_t n);
void setArtklVkAnzahl(Dict& article, int64_t n, int64_t threshold);
// The number of sale price rows.
int64_t artklVkCount(const Dict& article);

// "ArtklEkPreis" of purchase row j of supplier entry i.
int64_t artklEk(const Dict& article, int64_t i, int64_t j);
// Pads the supplier entries and the purchase rows with empty ones as needed.
void setArtklEk(Dict& article, int64_t i, int64_t j, int64_t price);

// "ArtklTextText" of the info text with the Link (0 or below: the first info text).
RichText artklInfoText(const Dict& article, Link infoLink);
// Stores the text into the info text with the Link (0 or below: the first,
// made when there is none); a Link no info text has changes nothing.
void setArtklInfoText(Dict& article, Link infoLink, const RichText& text);
