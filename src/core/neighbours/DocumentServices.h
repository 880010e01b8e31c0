#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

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

    // ---- What the articles read of the documents (their list filters, the
    // delete check, the automatic target stock, taking articles into a
    // document); until the documents answer, a company without documents.
    // Recomputes "Auftrag" and "Bestellt" of the articles from the open orders,
    // confirmations and purchase orders; answers whether an order can be
    // completed (with ask the user is told so).
    virtual bool recalcAuftragBestellt(bool /*ask*/) { return false; }
    // Sales figures by article Link, computed from the documents without
    // changing the articles: mode 0 the quantities of the documents marked in
    // the document list, mode 1 quantities, sales and profit of the invoices and
    // credit notes of the customer last clicked in the person list.
    struct ArticleFigures {
        int64_t verkauft = 0, umsatz = 0, gewinn = 0;
    };
    virtual std::unordered_map<int64_t, ArticleFigures> articleSalesFigures(int /*mode*/) { return {}; }
    // The documents that are not deleted and hold a line (or a bundle member of
    // a line) of one of the articles.
    virtual int64_t documentsHoldingArticles(const std::vector<int64_t>& /*articleLinks*/) { return 0; }
    // The quantity in hundredths of each article on the invoices dated in
    // [fromDay, toDay), by article Link: a day line counts per day, bundle
    // members scaled by their line's quantity.
    virtual std::unordered_map<int64_t, int64_t> invoicedQuantities(uint16_t /*fromDay*/, uint16_t /*toDay*/) { return {}; }
    // The document of the front document window (table index), or -1.
    virtual int64_t frontDocument() { return -1; }
    // Brings the window of that document to the front.
    virtual void raiseDocumentWindow(int64_t /*index*/) {}
    // The document has no document number yet.
    virtual bool isFaktEntwurf(int64_t /*index*/) { return true; }
    // Adds the article at the end of the document as a new line: the line's
    // index, or -1 when it was refused.
    virtual int64_t addArtikelToFakt(int64_t /*index*/, const Dict& /*article*/) { return -1; }
    // The document's number and the year of its earliest date (for messages).
    virtual int64_t documentNumber(int64_t /*index*/) { return 0; }
    virtual int64_t documentYear(int64_t /*index*/) { return 0; }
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
