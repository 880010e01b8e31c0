/*
 * The current link is a plain pointer that is never null; setting one transfers no ownership.
 */
#include "contacts/neighbours/AddressBookLink.h"

namespace {
InertAddressBookLink inert;
AddressBookLink* current = &inert;
} // namespace

AddressBookLink& addressBookLink() { return *current; }
void setAddressBookLink(AddressBookLink* link) { current = link ? link : &inert; }
