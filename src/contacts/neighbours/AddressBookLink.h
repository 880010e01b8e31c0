#pragma once
#include "core/values/Values.h"

#include <QString>
#include <vector>

// What the person store asks of the Address Book link: writing a person's
// addresses to the book and reading the book back at every company start.
// The link implements it with its own issue; until then the inert one says
// that no book is there.
class AddressBookLink {
public:
    virtual ~AddressBookLink() = default;
    // Whether there is a book at all; without one its controls stay disabled.
    virtual bool available() const { return true; }
    // Whether the book may be used; asks for access with the reason the first time.
    virtual bool accessGranted(const QString& reason) = 0;
    // Writes the addresses of the person that take part in the exchange;
    // answers whether the book changed.
    virtual bool exportAllAnsprechpartner(Dict& person, bool always, bool withText) = 0;
    virtual void saveBook() = 0;
    // Takes the book's changes into the person list; ask: the user is asked first.
    virtual void syncFromAAB(bool ask) = 0;
    // Lets the user pick the book's person that an address of a person in an
    // edit dialog is linked to (the dialog's working copy takes the id).
    virtual void linkWithPicker(Dict& person, int64_t address) { (void)person, (void)address; }

    // The person list's commands. Import asks which of the book's people to take.
    virtual void importAAB() {}
    // Writes the marked persons into the book, after asking.
    virtual void exportAAB(const std::vector<Dict>& marked) { (void)marked; }
    // Ends the exchange for the marked persons, after asking; answers whether any changed.
    virtual bool clearAABSyncFlags(const std::vector<Dict>& marked) { (void)marked; return false; }
};

AddressBookLink& addressBookLink();
void setAddressBookLink(AddressBookLink* link);  // nullptr restores the inert one

class InertAddressBookLink : public AddressBookLink {
public:
    bool available() const override { return false; }
    bool accessGranted(const QString&) override { return false; }
    bool exportAllAnsprechpartner(Dict&, bool, bool) override { return false; }
    void saveBook() override {}
    void syncFromAAB(bool) override {}
};
