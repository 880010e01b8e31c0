/*
 * Owns the record modules and finds, swaps or starts them, keeping the order in which they were
 * added.
 */
#include "core/modules/ModuleSet.h"

RecordModule* ModuleSet::module(const QString& name) const
{
    for (const auto& m : modules_)
        if (m->moduleName() == name) return m.get();
    return nullptr;
}

void ModuleSet::replace(std::unique_ptr<RecordModule> m)
{
    for (auto& slot : modules_)
        if (slot->moduleName() == m->moduleName()) {
            // The new module takes over the old one's position in that order; the old one is
            // destroyed here, so pointers to it from module() become invalid.
            slot = std::move(m);
            return;
        }
    add(std::move(m));
}

void ModuleSet::startReading()
{
    for (const auto& m : modules_) m->startReading();
}
