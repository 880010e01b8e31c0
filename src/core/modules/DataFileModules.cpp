#include "core/modules/DataFileModules.h"

#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/modules/TableModule.h"
#include "core/tables/RecordLists.h"

#include <memory>

namespace {
Dict bookkeepingRoot()
{
    return Dict{{KEY("BuchArray"), Value(Array())},
                {KEY("RegelArray"), Value(Array())},
                {KEY("KontoArray"), Value(Array())},
                {KEY("ProfitArray"), Value(Array())}};
}
Dict emptyRoot() { return Dict(); }

// A stand-in for a record module that is not built yet. Its records are those
// of its main table; persons and articles keep theirs in the root dictionary
// of their own modules, so their stand-ins hold none.
class StandInModule : public TableModule {
public:
    StandInModule(const DataFileDescriptor& file, std::function<Dict()> freshRoot)
        : TableModule(file.moduleName, tables(file.id), std::move(freshRoot),
                      {.clearMarksOnLoad = file.id == DataFileId::Buchungen}),
          main_(tablesOf(file.id).front())
    {
    }
    int64_t recordCount() const override { return listDescriptor(main_).counted ? recordList(main_).size : 0; }

private:
    static std::vector<TableModule::Table> tables(DataFileId file)
    {
        std::vector<TableModule::Table> t;
        for (ListKind kind : tablesOf(file)) t.push_back({kind, listDescriptor(kind).counted});
        return t;
    }
    ListKind main_;
};
} // namespace

void addDataFileModules(ModuleSet& modules)
{
    for (const DataFileDescriptor& file : dataFiles())
        modules.add(std::make_unique<StandInModule>(file, file.id == DataFileId::Buchungen ? bookkeepingRoot : emptyRoot));
}
