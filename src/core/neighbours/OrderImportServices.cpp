/*
 * Keeps the order import in force; passing nullptr brings back the inert one, so a caller needs no
 * null check.
 */
#include "core/neighbours/OrderImportServices.h"

namespace {
InertOrderImportServices inert;
OrderImportServices* current = &inert;
} // namespace

OrderImportServices& orderImportServices() { return *current; }
void setOrderImportServices(OrderImportServices* s) { current = s ? s : &inert; }
