#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <optional>

// The records the placeholders read; the caller sets it before each place_row.
// A record that is not set is nil, an index -1.
struct RecordContext {
    std::optional<Dict> pers;       // the customer or supplier
    int64_t rechAdrLink = -1;       // Link of the invoice address in pers' address list
    int64_t liefAdrLink = -1;       // Link of the delivery address
    std::optional<Dict> pers2, pers3;
    std::optional<Dict> mitarbeiter;
    std::optional<Dict> artkl;      // the article
    std::optional<Dict> formArtkl;  // the document line
    int64_t f_pos = -1;             // the document
    int64_t buch = -1;
    int64_t regel = -1;
    int64_t konto = -1;
    int64_t gruppe = -1;
    int64_t mwstIdx = -1;           // VAT slot 0-6 of a VAT row
    int64_t afa = -1;
};

extern RecordContext recordContext;

void clearRecordContext();
