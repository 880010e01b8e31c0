#pragma once
#include "contacts/store/PersonReminder.h"
#include "contacts/store/PersonStore.h"
#include "framework/store/DictStore.h"

// Everything a company keeps of its persons, in the root dictionary of its
// "Personen" file (personenDic): the persons, the person groups and projects,
// the payment methods and the salutations, each list in a store of its own,
// the template of new persons ("PersonenDefault") and the list's filter and
// sort settings. One set per running program, set up again at every company
// start; the person module loads and saves it, the person functions read it,
// and every other subsystem reaches persons only through those functions.
class Persons {
public:
    Persons();
    Persons(const Persons&) = delete;
    Persons& operator=(const Persons&) = delete;

    // Takes the lists out of a root dictionary (a fresh one or one just
    // loaded); lists it lacks are made empty. The stores share its arrays.
    // With persons, what was prepared for its person records as they were read.
    void adopt(Dict root, PreparedSide* persons = nullptr);
    // Empty lists get their defaults: salutations, payment methods (each with a
    // Link of its list) and groups. Answers whether any list was filled.
    bool fillEmptyLists();

    Dict& personenDic() { return root_; }
    const Dict& personenDic() const { return root_; }
    PersonStore& store() { return persons_; }
    const PersonStore& store() const { return persons_; }
    DictStore& groups() { return groups_; }
    const DictStore& groups() const { return groups_; }
    DictStore& zahlarten() { return zahlarten_; }
    const DictStore& zahlarten() const { return zahlarten_; }
    DictStore& anreden() { return anreden_; }
    const DictStore& anreden() const { return anreden_; }

    const Array& persArray() const { return persons_.data(); }
    const Array& groupArray() const { return groups_.data(); }
    const Array& zahlartArray() const { return zahlarten_.data(); }
    const Array& anredeArray() const { return anreden_.data(); }
    // The template of new persons; none until the edit dialog stored one.
    std::optional<Dict> personenDefault() const;

    // Set while serial letters are made; the document code reads it.
    bool serienbrief = false;
    // The warning of a person missing from the list was silenced for this run.
    bool missingPersonSilenced = false;

    PersonReminder& reminder() { return reminder_; }

    // The list's sort column and direction ("SortKey", "SortReverse", which
    // holds the ascending flag).
    QString sortKey() const;
    bool sortAscending() const;
    // Sorts the persons by the stored column (the deferred re-sort); birthdays
    // by the full date with `fullBirthday` (the Option key).
    void sortByStoredKey(bool fullBirthday);

private:
    Dict root_;
    PersonStore persons_;
    DictStore groups_;
    DictStore zahlarten_;
    DictStore anreden_;
    PersonReminder reminder_;
};

// The persons of the running company; an empty set while no module holds one.
Persons& persons();
void setPersons(Persons* p);  // nullptr restores the empty set
// Prepares beside the event loop (SideWork) what the first search of the
// running company's persons and their first new number need.
void preparePersonsBeside();
