#pragma once
#include "core/modules/RecordModule.h"
#include "core/tables/ListKind.h"

#include <cstdint>
#include <functional>
#include <vector>

struct RecordListHeader;

// A module whose data file holds some record tables of `recordLists` and its
// root dictionary. It stands in for the record modules that are not built
// yet, so that every company folder has its four data files from the start.
class TableModule : public RecordModule {
public:
    struct Table {
        ListKind kind;
        bool counted;  // written with its record count (else as an empty table)
    };

    TableModule(QString moduleName, std::vector<Table> tables, std::function<Dict()> freshRoot);
    ~TableModule() override;

    QString moduleName() const override { return name_; }
    void setUp() override;
    int load() override;
    void clean(bool) override {}
    Dict rootDictionary() override { return root_; }
    int64_t pack() override;
    bool writeFile(const QString& path, bool backup) override;
    // The installation's default files are written without "FileId".
    bool writeDefaultFile(const QString& path);

private:
    int readFile(const QString& path);
    bool write(const QString& path, bool backup, bool giveFileId);

    QString name_;
    std::vector<Table> tables_;
    std::function<Dict()> freshRoot_;
    std::vector<void*> arrays_;
    Dict root_;
    RecordListHeader* packed_ = nullptr;  // what pack() made for the next write
    uint64_t packedAt_ = 0;
};
