#pragma once
#include "contacts/neighbours/PersonListServices.h"

#include <QPointer>

class ClFaktur;

// What the person list asks of the document list, answered from its window:
// the customers of the documents shown and marked there (filter 2), and the
// documents of the marked persons (Alt-click). Everything else goes on to
// the services that stood before. Serial letters are made in the documents
// of the front document window.
class DocumentListForPersons : public PersonListServices {
public:
    DocumentListForPersons(ClFaktur* list, PersonListServices& before);

    QSet<int64_t> personsOfMarkedDocuments() override;
    void showDocumentsOfMarkedPersons() override;
    std::optional<int64_t> frontEntwurf() override;
    int64_t makeSerialLetters(int64_t entwurf, const std::vector<Dict>& persons) override;

    QSet<int64_t> suppliersOfMarkedArticles() override { return before_.suppliersOfMarkedArticles(); }
    std::optional<DocumentUse> documentOfPerson(Link p) override { return before_.documentOfPerson(p); }
    std::optional<DocumentUse> documentWithZahlart(Link z) override { return before_.documentWithZahlart(z); }
    std::optional<QString> articleSuppliedBy(Link p) override { return before_.articleSuppliedBy(p); }
    void setArticleSupplierFilter(Link s) override { before_.setArticleSupplierFilter(s); }
    // The sales history of all articles for the customer.
    void openSalesHistory(Link customer) override;
    bool opensSalesHistory() override;
    void calcGewinn(bool optionKey) override { before_.calcGewinn(optionKey); }
    Array additionalTexts() override { return before_.additionalTexts(); }

private:
    QPointer<ClFaktur> list_;
    PersonListServices& before_;
};
