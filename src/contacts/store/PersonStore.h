#pragma once
#include "framework/list/PackedSearchTexts.h"
#include "contacts/store/PersonNumbers.h"
#include "framework/store/DictStore.h"

#include <functional>
#include <vector>

// The persons of a company ("PersonenArray"): customers, suppliers,
// prospects, private contacts and employees in one list. Besides what every
// store keeps it keeps the customer numbers (PersonNumbers), its searched
// text and the hooks of the record synchronisation.
class PersonStore : public DictStore {
public:
    PersonStore();
    ~PersonStore() override;

    // The place of a record of the list (by its Link, else by identity), or -1.
    int indexOfRecord(const Dict& record) const;

    // What the list's filters read of every person, kept by index beside the
    // records ("Inaktiv", "Mitarbeiter"), so a pass over all persons does not
    // read them one by one.
    bool isInactive(int index) const;
    int64_t mitarbeiterAt(int index) const;

    // Made when first asked for after the records were replaced (a load).
    const PersonNumbers& numbers() const;
    // The search texts in one block (made when first asked for after a change of the order or a load).
    const PackedSearchTexts& packedSearchTexts() const;

    // A record's number was given or changed without a change of the record yet.
    void numberChanged(const Dict& record);
    // One slice of what the first search and the first new number need,
    // made beside the event loop after a load (SideWork): the search texts
    // with their block, then the numbers. True when all is made.
    bool prepareSlice(int64_t deadline);

    // The searched text: per address the names, street, postcode, town,
    // country, title, telephone numbers, e-mail addresses and reference; then
    // the home page, both remarks, the number and the plain text of "Info".
    // While the company searches names only (tavo.searchNameOnly): the names,
    // street, postcode and town of the first address.
    QString searchText(const Dict& record) const override;
    // The search texts follow the name-only setting; called before a search.
    void followSearchMode();

    // Sorts the persons by a column of the list (see PersonSort.h), keeping
    // equal records in their order before the sort; `groups` orders "Gruppe",
    // `fullBirthday` (the Option key) "Geburtstag".
    void sortPersons(const QString& key, bool ascending, const Array& groups, bool fullBirthday);

    // The sync hooks (installed by the person module).
    void setSyncHooks(std::function<void(Dict&)> pre, std::function<void(Dict&)> post);
    void preTrans(Dict& record) override;
    void postTrans(Dict& record) override;

protected:
    void removeRecord(int index) override;

private:
    class Follower;
    void followNumber(const Dict& record);
    void followRow(int index);

    struct Row {
        int64_t mitarbeiter = 0;
        bool inactive = false;
    };
    static Row rowOf(const Dict& record);
    void ensureRows() const;

    mutable PersonNumbers numbers_;
    mutable bool numbersStale_ = true;
    // Where the numbers made beside the event loop stand, and the store's
    // generation they were begun at (any change begins them again).
    int numbersCursor_ = 0;
    uint64_t numbersGeneration_ = 0;
    mutable std::vector<Row> rows_;
    mutable PackedSearchTexts packed_;
    mutable bool rowsStale_ = true;
    std::vector<int> pendingOrder_;  // the order of a sort of its own, told to the rows
    std::unique_ptr<Follower> follower_;
    bool searchNameOnly_ = false;
    std::function<void(Dict&)> pre_, post_;
};
