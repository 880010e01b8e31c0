/*
 * Puts a new BuchModule into the module set and lets the bookkeeping services answer from its
 * books.
 */
#include "bookkeeping/file/InstallBookkeeping.h"

#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/services/RealBookkeepingServices.h"
#include "core/modules/ModuleSet.h"

#include <memory>

BuchModule& installBookkeeping(ModuleSet& modules)
{
    auto module = std::make_unique<BuchModule>();
    // Taken before the move, which leaves module empty.
    BuchModule& installed = *module;
    modules.replace(std::move(module));
    // Keeps the services alive after the return, since only a plain pointer is registered.
    static std::unique_ptr<RealBookkeepingServices> services;
    services = std::make_unique<RealBookkeepingServices>(installed.books());
    setBookkeepingServices(services.get());
    return installed;
}
