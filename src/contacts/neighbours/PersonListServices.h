#pragma once
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What the person list asks of the articles and the documents: the records
// marked in their lists, whether a person is still used, and the windows it
// opens there. Those subsystems implement it; until then no article or
// document names a person and nothing opens.
class PersonListServices {
public:
    virtual ~PersonListServices() = default;

    // Filter 1: the supplier Links of the articles displayed and marked in the article list.
    virtual QSet<int64_t> suppliersOfMarkedArticles() = 0;
    // Filter 2: the person Links of the documents displayed and marked in the document list.
    virtual QSet<int64_t> personsOfMarkedDocuments() = 0;

    // A document that is not deleted and names the person: its number and the
    // year of its earliest date.
    struct DocumentUse {
        int64_t number = 0;
        int64_t year = 0;
    };
    virtual std::optional<DocumentUse> documentOfPerson(Link person) = 0;
    // A document that is not deleted and has the payment method.
    virtual std::optional<DocumentUse> documentWithZahlart(Link) { return std::nullopt; }
    // The name ("ArtklBezeich") of an article that is not deleted and has the person as a supplier.
    virtual std::optional<QString> articleSuppliedBy(Link person) = 0;

    // A click on a person: the article list shows the articles of this
    // supplier (0: all); it rebuilds when it is visible and the value changed.
    virtual void setArticleSupplierFilter(Link supplier) = 0;
    // Alt-click: the document window shows the documents of the marked persons.
    virtual void showDocumentsOfMarkedPersons() = 0;
    // The sales history of all articles for one customer, in the article window.
    virtual void openSalesHistory(Link customer) = 0;
    // Asks for a period and computes the persons' turnover and profit in it;
    // with the Option key held (optionKey) over the whole time without asking.
    virtual void calcGewinn(bool optionKey) = 0;
    // The stored additional texts of the documents ("ZusatztextArray": "Name", "Link"),
    // which the person dialog offers as the lower text of a customer's documents.
    virtual Array additionalTexts() { return Array(); }
    // Whether openSalesHistory opens a window (the person list offers it only then).
    virtual bool opensSalesHistory() { return false; }

    // Serial letters: the front document window's document (its table index)
    // when it has no document number yet; none without such a window.
    virtual std::optional<int64_t> frontEntwurf() { return std::nullopt; }
    // The Entwurf becomes the document of the first person; for every further
    // one a copy of the document made for the previous person is appended with
    // that person as customer. The list is sorted again afterwards. Answers
    // how many documents were made (the Entwurf counted).
    virtual int64_t makeSerialLetters(int64_t /*entwurf*/, const std::vector<Dict>& /*persons*/) { return 0; }
};

PersonListServices& personListServices();
void setPersonListServices(PersonListServices* s);  // nullptr restores the inert one

class InertPersonListServices : public PersonListServices {
public:
    QSet<int64_t> suppliersOfMarkedArticles() override { return {}; }
    QSet<int64_t> personsOfMarkedDocuments() override { return {}; }
    std::optional<DocumentUse> documentOfPerson(Link) override { return std::nullopt; }
    std::optional<QString> articleSuppliedBy(Link) override { return std::nullopt; }
    void setArticleSupplierFilter(Link) override {}
    void showDocumentsOfMarkedPersons() override {}
    void openSalesHistory(Link) override {}
    void calcGewinn(bool) override {}
};
