#include "core/modules/ModuleSet.h"

RecordModule* ModuleSet::module(const QString& name) const
{
    for (const auto& m : modules_)
        if (m->moduleName() == name) return m.get();
    return nullptr;
}
