/*
 * Puts the person module into the set and registers the source of person names.
 */
#include "contacts/module/InstallContacts.h"

#include "contacts/functions/PersonDisplayNames.h"
#include "contacts/module/PersonModule.h"
#include "core/modules/ModuleSet.h"

#include <memory>

void installContacts(ModuleSet& modules)
{
    modules.replace(std::make_unique<PersonModule>());
    // Static, so its address stays valid after the return.
    static PersonDisplayNames names;
    setPersonNames(&names);
}
