#include "core/modules/DataFileModules.h"

#include "core/modules/ModuleSet.h"
#include "core/modules/TableModule.h"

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
} // namespace

void addDataFileModules(ModuleSet& modules)
{
    modules.add(std::make_unique<TableModule>(
        QStringLiteral("Buchung"),
        std::vector<TableModule::Table>{
            {ListBuch, true}, {ListRegel, true}, {ListKonto, true}, {ListProfit, true}, {ListAfa, true}},
        bookkeepingRoot, TableModule::Options{true}));
    modules.add(std::make_unique<TableModule>(
        QStringLiteral("Person"),
        std::vector<TableModule::Table>{{ListPersonLegacy, false}, {ListPersonSecondary, false}}, emptyRoot));
    modules.add(std::make_unique<TableModule>(
        QStringLiteral("Artikel"),
        std::vector<TableModule::Table>{{ListArtikel, false}, {ListArtikelSecondary, false}}, emptyRoot));
    modules.add(std::make_unique<TableModule>(
        QStringLiteral("Faktur"),
        std::vector<TableModule::Table>{{ListFaktur, true}, {ListFakturSecondary, true}}, emptyRoot));
}
