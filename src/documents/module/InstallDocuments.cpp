#include "documents/module/InstallDocuments.h"

#include "core/modules/ModuleSet.h"
#include "documents/module/DocumentsForPersonList.h"
#include "documents/module/FakturModule.h"
#include "documents/module/RealDocumentServices.h"

#include <memory>

void installDocuments(ModuleSet& modules)
{
    modules.replace(std::make_unique<FakturModule>());
    static RealDocumentServices services;
    setDocumentServices(&services);
    static FakturFormSource formSource;
    setFormDocumentSource(&formSource);
    // Before the article windows, which pass the person list's document questions on to it.
    static DocumentsForPersonList forPersonList;
    setPersonListServices(&forPersonList);
}
