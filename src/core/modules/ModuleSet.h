#pragma once
#include "core/modules/RecordModule.h"

#include <QString>
#include <memory>
#include <vector>

// The record modules that own the company's four data files, in load and save order.
class ModuleSet {
public:
    void add(std::unique_ptr<RecordModule> m) { modules_.push_back(std::move(m)); }
    // A record module takes the place of the stand-in of its name (or is added).
    void replace(std::unique_ptr<RecordModule> m);
    RecordModule* module(const QString& name) const;
    const std::vector<std::unique_ptr<RecordModule>>& all() const { return modules_; }
    void clear() { modules_.clear(); }
    // Every module with a data file starts reading it beside the caller (at
    // its filepath), so that the files are read together while the modules
    // take them one after the other in load().
    void startReading();

private:
    std::vector<std::unique_ptr<RecordModule>> modules_;
};
