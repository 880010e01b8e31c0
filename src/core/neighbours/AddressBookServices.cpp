/*
 * Hands out one process-wide address-book service, the inert one until another is set.
 */
#include "core/neighbours/AddressBookServices.h"

namespace {
InertAddressBookServices inert;
AddressBookServices* current = &inert;
} // namespace

AddressBookServices& addressBookServices() { return *current; }
void setAddressBookServices(AddressBookServices* s) { current = s ? s : &inert; }
