#pragma once
#include "core/values/Values.h"

#include <cstdint>

// The edit dialogs of persons, as the store and the list ask for them. The
// person dialog implements it; until it exists no dialog opens.
class PersonDialogs {
public:
    virtual ~PersonDialogs() = default;
    // Opens the person's dialog, or brings its open one to the front. disp is
    // its row in the person list (-1 none), ansprech the address to show (-1
    // the first), faktLink the document it was opened from (-1 none).
    virtual void open(const Dict& person, int64_t disp, bool newEntry, int64_t ansprech, int64_t faktLink,
                      bool modal) = 0;
    // Closes the person's dialog when one is open.
    virtual void close(const Dict& person) = 0;
    virtual bool isOpen(const Dict& person) = 0;
    // Document output raised the person's status or wrote its last invoice
    // day: an open dialog shows it.
    virtual void setPersStatus(const Dict& person, int64_t status) { (void)person, (void)status; }
    virtual void setLastBuyDate(const Dict& person, uint16_t day) { (void)person, (void)day; }
};

PersonDialogs& personDialogs();
void setPersonDialogs(PersonDialogs* dialogs);  // nullptr restores the inert one

class InertPersonDialogs : public PersonDialogs {
public:
    void open(const Dict&, int64_t, bool, int64_t, int64_t, bool) override {}
    void close(const Dict&) override {}
    bool isOpen(const Dict&) override { return false; }
};
