#pragma once
#include "contacts/neighbours/PersonListServices.h"

#include <QPointer>

class ClArtikel;

// What the person list asks of the articles, answered from the article list
// window; what it asks of the documents goes on to the services that stood
// before (the documents' own, or the inert ones).
class ArticlesForPersonList : public PersonListServices {
public:
    ArticlesForPersonList(ClArtikel* list, PersonListServices& documents);

    QSet<int64_t> suppliersOfMarkedArticles() override;
    std::optional<QString> articleSuppliedBy(Link person) override;
    void setArticleSupplierFilter(Link supplier) override;

    QSet<int64_t> personsOfMarkedDocuments() override { return documents_.personsOfMarkedDocuments(); }
    std::optional<DocumentUse> documentOfPerson(Link p) override { return documents_.documentOfPerson(p); }
    std::optional<DocumentUse> documentWithZahlart(Link z) override { return documents_.documentWithZahlart(z); }
    Array additionalTexts() override { return documents_.additionalTexts(); }
    void showDocumentsOfMarkedPersons() override { documents_.showDocumentsOfMarkedPersons(); }
    // Opens the article window, then the documents' history for the customer.
    void openSalesHistory(Link customer) override;
    bool opensSalesHistory() override { return documents_.opensSalesHistory(); }
    void calcGewinn(bool optionKey) override { documents_.calcGewinn(optionKey); }
    std::optional<int64_t> frontEntwurf() override { return documents_.frontEntwurf(); }
    int64_t makeSerialLetters(int64_t entwurf, const std::vector<Dict>& persons) override
    {
        return documents_.makeSerialLetters(entwurf, persons);
    }

private:
    QPointer<ClArtikel> list_;
    PersonListServices& documents_;
};
