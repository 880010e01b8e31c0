#pragma once
#include "core/values/Values.h"

#include <cstdint>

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
};

FormDocumentSource& formDocumentSource();
void setFormDocumentSource(FormDocumentSource* s);  // nullptr restores the inert one
