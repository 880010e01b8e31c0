#include "core/neighbours/BookkeepingServices.h"

namespace {
InertBookkeepingServices inert;
BookkeepingServices* current = &inert;
} // namespace

BookkeepingServices& bookkeepingServices() { return *current; }
void setBookkeepingServices(BookkeepingServices* s) { current = s ? s : &inert; }
