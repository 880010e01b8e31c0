#include "documents/module/InstallDocuments.h"

#include "core/modules/ModuleSet.h"
#include "documents/module/FakturModule.h"
#include "documents/module/FakturServices.h"

#include <memory>

void installDocuments(ModuleSet& modules)
{
    modules.replace(std::make_unique<FakturModule>());
    static FakturServices services;
    setDocumentServices(&services);
    static FakturFormSource formSource;
    setFormDocumentSource(&formSource);
}
