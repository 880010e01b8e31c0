/*
 * Provides a generated company loaded from real files for benchmarks. The data files are written
 * to a folder, then read back through the person, article and document modules, with any failure
 * ending the process. On top of that it can set up what documents need, add invoices, and extract
 * the unpacked dictionary of a single data file. Installation keys and record lists are shared by
 * the whole process, so the order of these steps matters.
 */
#include "LoadedLargeCompany.h"

#include "LargeCompany.h"

#include "articles/module/ArticleModule.h"
#include "contacts/module/PersonModule.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/modules/DataFileModules.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/tables/RecordLists.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "documents/module/FakturModule.h"
#include "documents/store/Documents.h"
#include "forms/neighbours/FormDocumentSource.h"

#include <cstdlib>

namespace bench {

LoadedLargeCompany::LoadedLargeCompany()
{
    keys = defaultInstallationKeys();
    // The keys are handed over by address and must be in place before the files are written and
    // read.
    setInstallationKeys(&keys);
    if (!writeLargeCompany(dir.path(), largeCompanyPersons, 0, largeCompanyArticles, largeCompanyDocuments).isEmpty())
        std::abort();
    clearRecordLists();
    people = std::make_unique<PersonModule>();
    people->setUp();
    people->setFilepath(path("Personen"));
    stock = std::make_unique<ArticleModule>();
    stock->setUp();
    stock->setFilepath(path("Artikel"));
    documents = std::make_unique<FakturModule>();
    documents->setUp();
    documents->setFilepath(path("Fakturierung"));
    if (!people->load().ok() || !stock->load().ok() || !documents->load().ok()) std::abort();
}

// Defaulted here, where the module types are complete, as deleting them through unique_ptr
// requires.
LoadedLargeCompany::~LoadedLargeCompany() = default;

LoadedCompanyForDocuments::LoadedCompanyForDocuments()
{
    setFormDocumentSource(&source);
    setDocumentServices(&services);
    if (docs().formularFormatArray().isEmpty()) std::abort();
}

Documents& LoadedCompanyForDocuments::docs() { return documents->docs(); }

Dict LoadedCompanyForDocuments::layout() { return docs().formularFormatArray().at(0).toDict(); }

// Adds an invoice and gives it the first layout and the person in the middle of the store. Returns
// its link, not its index.
Link LoadedCompanyForDocuments::addInvoice(int lines)
{
    const int invoice = addDocumentOfLines(docs(), stock->articles(), lines);
    Dict d = docs().dict(invoice);
    dicSetLong(d, KEY("FormatLink"), dicLong(layout(), KEY("Link")));
    const PersonStore& pers = people->persons().store();
    docs().record(invoice)->fPersLink = int32_t(pers.linkAt(pers.count() / 2));
    return docs().record(invoice)->f_link;
}

// Returns an empty array if the file can't be read. It clears the shared record lists before and
// after, so whatever was loaded in them is gone.
QByteArray plainDictionaryOf(const QString& folder, const DataFileDescriptor& file)
{
    clearRecordLists();
    ModuleSet modules;
    addDataFileModules(modules);
    modules.module(file.moduleName)->setUp();
    std::vector<DataFileSlot> tables;
    for (ListKind kind : tablesOf(file.id)) tables.push_back({kind, &recordList(kind)});
    RecordListHeader* const dict = packModuleData(nullptr);
    tables.push_back({packedDictionaryKind, dict});
    QByteArray plain;
    if (readDataFile(folder + file.fileName, tables).ok())
        plain = QByteArray(reinterpret_cast<const char*>(dict->bytes()), qsizetype(dict->size));
    packModuleData(nullptr);
    clearRecordLists();
    return plain;
}

} // namespace bench
