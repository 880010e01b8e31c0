#pragma once

// What the company start uses of the address-book link of the contacts. The
// contacts subsystem implements it; until then nothing can be imported, and
// the start never offers it.
class AddressBookServices {
public:
    virtual ~AddressBookServices() = default;
    // Whether an address book is there to take contacts from.
    virtual bool canImport() = 0;
    // Takes the address book's contacts into the person list.
    virtual void importAdressbook() = 0;
};

AddressBookServices& addressBookServices();
void setAddressBookServices(AddressBookServices* s);  // nullptr restores the inert one

class InertAddressBookServices : public AddressBookServices {
public:
    bool canImport() override { return false; }
    void importAdressbook() override {}
};
