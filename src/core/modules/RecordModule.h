#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

// What the controller relies on of a record module that owns a data file:
// set-up at every company start, loading from and saving to its file, the
// cleaning before packing and the deferred work of the tick.
class RecordModule {
public:
    virtual ~RecordModule() = default;

    // The module window's name ("Buchung", "Person", "Artikel", "Faktur").
    virtual QString moduleName() const = 0;
    // Fresh empty tables and root dictionary; nothing is read from disk.
    virtual void setUp() = 0;
    void setFilepath(const QString& path) { filepath_ = path; }
    const QString& filepath() const { return filepath_; }
    // 0 on success; anything else after the failure was reported to the user.
    virtual int load() = 0;
    // Called right before the data are packed; final strips the working keys.
    virtual void clean(bool final) = 0;
    // The module's root dictionary (its "FileId", "MasterPW", "ProgVersion").
    virtual Dict rootDictionary() = 0;
    // Packs and writes the module's file; false after the failure was reported.
    virtual bool writeFile(const QString& path, bool backup) = 0;
    // Deferred re-sorting, counted down by every working tick.
    virtual void timer() {}
    // The records of the module's main list (persons, articles, documents,
    // bookings), as the start's statistics line counts them.
    virtual int64_t recordCount() const = 0;

private:
    QString filepath_;
};
