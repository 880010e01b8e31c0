/*
 * Puts a person list on screen for a test and replaces the services it talks to with fakes. SetUp
 * registers the fakes through global setters; the test adds persons and calls showList(), then
 * drives the list through the helpers and reads its cells back from the model. The fakes answer
 * from containers the test fills and note calls in vectors, counters or strings for the test to
 * compare. TearDown unregisters them while they still exist.
 */
#pragma once
#include "contacts/ContactsFixture.h"
#include "support/Children.h"
#include "contacts/neighbours/Dialer.h"
#include "contacts/neighbours/PersonDialogs.h"
#include "contacts/neighbours/PersonListServices.h"
#include "contacts/widgets/ClPerson.h"
#include "framework/widgets/ClListbox.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "platform/Workspace.h"
#include "support/ModifierKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <memory>

// What the person list asks of the articles and documents, answered by the test.
class FakeListServices : public PersonListServices {
public:
    QSet<int64_t> suppliersOfMarkedArticles() override { return suppliers; }
    QSet<int64_t> personsOfMarkedDocuments() override { return customers; }
    // An entry in documents makes the person count as used; a link without an entry gives nullopt.
    std::optional<DocumentUse> documentOfPerson(Link p) override
    {
        return documents.contains(p) ? std::optional<DocumentUse>(documents.value(p)) : std::nullopt;
    }
    std::optional<QString> articleSuppliedBy(Link p) override
    {
        return articles.contains(p) ? std::optional<QString>(articles.value(p)) : std::nullopt;
    }
    std::optional<DocumentUse> documentWithZahlart(Link z) override
    {
        return documentsWithZahlart.contains(z) ? std::optional<DocumentUse>(documentsWithZahlart.value(z)) : std::nullopt;
    }
    // A link of 0 is recorded too, so clearing the filter shows up as an entry of its own.
    void setArticleSupplierFilter(Link s) override { supplierFilter.push_back(s); }
    void showDocumentsOfMarkedPersons() override { ++documentsShown; }
    void openSalesHistory(Link c) override { history.push_back(c); }
    void calcGewinn(bool) override { ++turnovers; }

    QSet<int64_t> suppliers, customers;
    QHash<int64_t, DocumentUse> documents, documentsWithZahlart;
    QHash<int64_t, QString> articles;
    std::vector<Link> supplierFilter, history;
    int documentsShown = 0, turnovers = 0;
};

class FakeDialer : public Dialer {
public:
    // The bars keep empty arguments visible: no second name gives "Anna Muster||030 1234567".
    void openDialPhone(const QString& n1, const QString& n2, const QString& tel) override { calls << (n1 + "|" + n2 + "|" + tel); }
    QStringList calls;
};

class FakeDialogs : public PersonDialogs {
public:
    void open(const Dict& p, int64_t disp, bool newEntry, int64_t, int64_t, bool) override
    {
        opened.push_back({p, disp, newEntry});
    }
    void close(const Dict&) override {}
    // Answers false even for a person already in opened, so that vector is the place to look for
    // what was opened.
    bool isOpen(const Dict&) override { return false; }
    struct Open {
        Dict person;
        int64_t disp;
        bool newEntry;
    };
    std::vector<Open> opened;
};

// The persons of a company in a shown person list.
class PersonListFixture : public ContactsFixture {
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        setPersonListServices(&services);
        setDialer(&dialer);
        setPersonDialogs(&dialogs);
        // Must be read before the next line replaces it, as TearDown puts this workspace back.
        previousWorkspace = &workspace();
        setWorkspace(&desktop);
    }
    void TearDown() override
    {
        // The list goes first, while the fakes are still registered, so its destruction does not
        // meet a null service.
        list.reset();
        setPersonListServices(nullptr);
        setDialer(nullptr);
        setPersonDialogs(nullptr);
        setWorkspace(previousWorkspace);
        // A test may end with Alt still held, as NewPersonsTakeTheGroupShown does; without this
        // the next test would start that way.
        holdOption(false);
        ContactsFixture::TearDown();
    }
    // Each call builds a new list in place of the former one. Persons added afterwards need
    // another calcDisp() to get a row.
    void showList()
    {
        list = std::make_unique<ClPerson>(*pers);
        list->awakeFromNib();
        list->resize(1200, 600);
        list->calcDisp(1);
        list->show();
        QApplication::processEvents();
    }
    // The texts of a column in display order.
    QStringList column(const QString& ident) const
    {
        // Stays -1, which is no valid column, when no column has this ident.
        int c = -1;
        for (size_t i = 0; i < list->columns().size(); ++i)
            if (list->columns()[i].ident == ident) c = int(i);
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r) out << list->model()->index(r, c).data().toString();
        return out;
    }
    QStringList names() const { return column(QStringLiteral("Name1")); }
    void filter(int64_t n) { list->setFilter(n); }
    // The group filter asks its group list: OK with the choice it shows.
    void chooseGroupsAsTheyAre()
    {
        // This only prepares the answer, so it has to be called before the filter that opens the
        // group list.
        prompts.inDialog(QStringLiteral("ClPersonGroupBox"), [](QObject* w) {
            auto* box = qobject_cast<ClListbox*>(w);
            ASSERT_NE(box, nullptr);
            box->ok();
        });
    }
    void search(const QString& text)
    {
        childNamed<QLineEdit>(*list, "searchField")->setText(text);
        list->searchFilter();
    }
    void select(std::initializer_list<int> rows)
    {
        bool first = true;
        for (int r : rows) {
            // The first row replaces the old selection and the others extend it: {0, 2} gives
            // markRow(0, false), then markRow(2, true). An empty list leaves the old selection
            // standing.
            list->markRow(r, !first);
            first = false;
        }
        QApplication::processEvents();
    }

    FakeListServices services;
    FakeDialer dialer;
    FakeDialogs dialogs;
    FakeWorkspace desktop;
    Workspace* previousWorkspace = nullptr;
    std::unique_ptr<ClPerson> list;
};
