#pragma once
#include "contacts/neighbours/PersonListServices.h"
#include "core/units/PeriodChoice.h"

// What the person list asks of the documents: whether a person or a payment
// method is still named by a document, the stored additional texts, the
// customers of the marked documents and the persons' turnover in a period.
// The articles answer their own questions and pass these on to this.
class DocumentsForPersonList : public PersonListServices {
public:
    QSet<int64_t> suppliersOfMarkedArticles() override { return {}; }
    QSet<int64_t> personsOfMarkedDocuments() override;
    std::optional<DocumentUse> documentOfPerson(Link person) override;
    std::optional<DocumentUse> documentWithZahlart(Link method) override;
    std::optional<QString> articleSuppliedBy(Link) override { return std::nullopt; }
    void setArticleSupplierFilter(Link) override {}
    // The document window and the sales history come with their windows.
    void showDocumentsOfMarkedPersons() override {}
    void openSalesHistory(Link) override {}
    // Asks for a period (this year at first, then the last one chosen) and
    // recomputes the persons' "Umsatz", "Gewinn" and "Käufe" for it.
    void calcGewinn(bool optionKey) override;
    Array additionalTexts() override;

private:
    PeriodValues period_;
};
