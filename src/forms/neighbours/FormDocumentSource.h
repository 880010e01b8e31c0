#pragma once
#include "core/values/Values.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The fixed part of a document as the document placeholders read it.
struct FormDocumentRecord {
    int kind = -1;                    // 0 to 13
    std::array<uint16_t, 14> dates{}; // day number of each kind, 0 = not set
    int64_t faktNr = 0;               // 0 = draft
    int64_t rechNr = 0;               // 0 = no invoice number yet
    int64_t sumNetto = 0, sumBrutto = 0;  // hundredths
    bool done = false;
    int64_t zahlartLink = 0;
    uint16_t earliestDate = 65535;    // the smallest kind date of kinds 0 to 12; 65535 none
};

// What the form engine reads of the documents: their form layouts
// ("FormularFormatArray" of the documents file) and, per document, its
// dictionary and kind. The documents subsystem implements it; until then the
// inert one stands for a company without documents and layouts.
class FormDocumentSource {
public:
    virtual ~FormDocumentSource() = default;
    virtual Array formularFormatArray() = 0;
    // The document's dictionary, or nil outside the table.
    virtual std::optional<Dict> documentDictionary(int64_t index) = 0;
    // The document's kind (0 to 13); -1 outside the table.
    virtual int documentKind(int64_t index) = 0;
    // The document's record; none outside the table.
    virtual std::optional<FormDocumentRecord> documentRecord(int64_t) { return std::nullopt; }
    // The name of a kind in the company's list of kinds.
    virtual QString kindName(int) { return QString(); }
    // The day the cash discount runs out; none for kinds without a due day.
    virtual std::optional<int64_t> skontoDueDay(int64_t) { return std::nullopt; }
    // The sum of the document's down payments, hundredths.
    virtual int64_t downPayments(const Dict&) { return 0; }
    // The gross amount of VAT slot 0 to 6 of the document.
    virtual int64_t vatGross(const Dict&, int) { return 0; }
};

FormDocumentSource& formDocumentSource();
void setFormDocumentSource(FormDocumentSource* s);  // nullptr restores the inert one
