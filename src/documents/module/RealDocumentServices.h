/*
 * Declares the two adapters that carry document questions from outside into the document module,
 * one for the core and one for the form engine. Neither has fields, so a single object of each can
 * serve for as long as the program runs. An index is a document's current place in the table, not
 * a lasting identity.
 */
#pragma once
#include "core/neighbours/DocumentServices.h"
#include "forms/neighbours/FormDocumentSource.h"

// What the core reads and asks of the documents, on the documents of the
// running company (documents()).
class RealDocumentServices : public DocumentServices {
public:
    int64_t documentCount() override;
    Dict documentDictionary(int64_t index) override;
    uint16_t invoiceDate(int64_t index) override;
    int64_t duplicateFaktur(int64_t index) override;
    void markFakturChanged(Dict& document) override;
    // Sorting moves documents, so an index taken before this call may name another document
    // afterwards.
    void sortFakturList(int sortCode) override;
    int currentSortCode() override;
    bool isFakturUeberfaellig(int64_t index) override;

    bool recalcAuftragBestellt(bool ask) override;
    std::unordered_map<int64_t, ArticleFigures> articleSalesFigures(int mode) override;
    int64_t documentsHoldingArticles(const std::vector<int64_t>& articleLinks) override;
    // Keyed by article link; fromDay is included, toDay is not.
    std::unordered_map<int64_t, int64_t> invoicedQuantities(uint16_t fromDay, uint16_t toDay) override;
    int64_t frontDocument() override;
    void raiseDocumentWindow(int64_t index) override;
    bool isFaktEntwurf(int64_t index) override;
    int64_t addArtikelToFakt(int64_t index, const Dict& article) override;
    int64_t documentNumber(int64_t index) override;
    int64_t documentYear(int64_t index) override;
};

// What the form engine reads of the documents: their form layouts, and a
// document's dictionary and kind.
class FakturFormSource : public FormDocumentSource {
public:
    Array formularFormatArray() override;
    std::optional<Dict> documentDictionary(int64_t index) override;
    int documentKind(int64_t index) override;
    // A copy of the record's values, which does not follow later changes to the document.
    std::optional<FormDocumentRecord> documentRecord(int64_t index) override;
    QString kindName(int kind) override;
    std::optional<int64_t> skontoDueDay(int64_t index) override;
    // This and vatGross work on the dictionary handed in, so they need no table index.
    int64_t downPayments(const Dict& document) override;
    int64_t vatGross(const Dict& document, int slot) override;
};
