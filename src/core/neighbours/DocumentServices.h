#pragma once
#include "core/values/Values.h"

#include <cstdint>

// What the application core uses of the document store. The documents
// subsystem implements it; until then the inert one stands for a company
// without documents.
class DocumentServices {
public:
    virtual ~DocumentServices() = default;
    virtual int64_t documentCount() = 0;
    virtual Dict documentDictionary(int64_t index) = 0;
    // The invoice date of a document as day number (0 = none).
    virtual uint16_t invoiceDate(int64_t index) = 0;
    // A copy of the document as a new draft; answers its table index.
    virtual int64_t duplicateFaktur(int64_t index) = 0;
    virtual void markFakturChanged(Dict& document) = 0;
    virtual void sortFakturList(int sortCode) = 0;
    virtual int currentSortCode() = 0;
    virtual bool isFakturUeberfaellig(int64_t index) = 0;
};

DocumentServices& documentServices();
void setDocumentServices(DocumentServices* s);  // nullptr restores the inert one

class InertDocumentServices : public DocumentServices {
public:
    int64_t documentCount() override { return 0; }
    Dict documentDictionary(int64_t) override { return Dict(); }
    uint16_t invoiceDate(int64_t) override { return 0; }
    int64_t duplicateFaktur(int64_t) override { return -1; }
    void markFakturChanged(Dict&) override {}
    void sortFakturList(int) override {}
    int currentSortCode() override { return 0; }
    bool isFakturUeberfaellig(int64_t) override { return false; }
};
