#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <optional>

class QObject;
class PreparedFormText;

// The run state of the form engine, program-wide like the engine: one run at
// a time, main thread only. The document layout writes the line values before
// each row is placed; the placeholder families read them.
struct LayState {
    int64_t posNr = 0;                      // running position number of document lines
    QString lineText;                       // text of a text line being placed; null for none
    std::optional<RichText> itemOverride;   // placed instead of a placeholder's plain text
    bool inLineText = false;                // a picture row is being built
    Array pictureList;                      // line pictures of a document
    std::optional<RichText> pictureRow;     // pictures of the current picture row
    int64_t pictureIdx = 0, pictureStep = 0;
    std::optional<RichText> pendingText;    // rest of a text a wrapping placeholder places
    bool pending = false;                   // place the current line again for the rest
    int64_t unitPrice = 0;
    double unitPriceFloat = 0;
    int64_t lastUnitPrice = 0;
    int64_t discUnitPrice = 0;
    double discUnitPriceFloat = 0;
    int64_t lineTotal = 0;
    double lineWeight = 0, lineVolume = 0;
    int64_t articleQty = 0;                 // hundredths
    int64_t stockRest = 0;                  // hundredths
    int64_t days = 0;                       // hundredths
    int64_t runningTotal = 0;               // while not 0 a page break places carry-over rows
    int64_t discountableTotal = 0;
    int64_t subtotal = 0;
    int64_t serviceQty = 0;
    bool currencyMode = true;               // amounts of the run are in Euro
    bool mailTextMode = false;              // only the mail text of a document; no footer
    bool measuringFooter = false;
    int64_t listSum = 0, listSumNeg = 0, listPos = 0;
    int64_t textColumns = 0;                // left offset in columns for the literal text
    int64_t discountBase = 0;
    Array orderList;
    bool suppressOutput = false;            // place_row and placeText do nothing
    bool textOnly = false;                  // the rows go to tavo.textOut alone: no items, no pages
    bool csvQuoting = false;                // text output doubles the quotes of a value inside a quoted field
    bool missingKind = false;               // a required line kind was missing
    bool centred = false;                   // the placeholder being expanded asked for centring
    // The line from the placeholder being expanded to its end: characters
    // [lineRestStart, lineRestEnd) of lineRestText.
    const PreparedFormText* lineRestText = nullptr;
    int lineRestStart = 0, lineRestEnd = 0;
    bool mailing = false;
    QObject* window = nullptr;              // the document window of the pass
    bool vatDiffers = false;
    int64_t pageCountRequest = 0;           // total pages for the page-count placeholder
};

extern LayState lay;

// Clears the per-run fields a caller does not set itself, at the start of
// every run, so that nothing of an earlier run leaks into the next.
void resetRunState();
