/*
 * Gives the person list its current services by a non-owning pointer, with the inert object for
 * null.
 */
#include "contacts/neighbours/PersonListServices.h"

namespace {
InertPersonListServices inert;
PersonListServices* current = &inert;
} // namespace

PersonListServices& personListServices() { return *current; }
void setPersonListServices(PersonListServices* s) { current = s ? s : &inert; }
