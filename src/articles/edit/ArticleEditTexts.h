#pragma once
#include <QString>
#include <cstdint>

// Texts and bounds of the article dialog that follow from the record.

// The customer price button: rows 0 to 4 are the five levels, each further
// row a customer or group price ("Individuelle Kundenpreise" with none,
// "1 Individueller Kundenpreis", "3 Individuelle Kundenpreise").
QString customerPriceTitle(int64_t vkRows);

// A typed list position within 1 .. number of articles.
int64_t clampedPosition(int64_t typed, int64_t articleCount);
