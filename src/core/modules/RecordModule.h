#pragma once
#include "core/files/IoResult.h"
#include "core/modules/PreparedWrite.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <memory>

// What the controller relies on of a record module that owns a data file:
// set-up at every company start, loading from and saving to its file, the
// cleaning before packing and the deferred work of the tick.
//
// Loading and writing answer a result that carries the messages; the caller
// shows them (showResult) once the file is read or written, never in between.
class RecordModule {
public:
    virtual ~RecordModule() = default;

    // The module window's name ("Buchung", "Person", "Artikel", "Faktur").
    virtual QString moduleName() const = 0;
    // Fresh empty tables and root dictionary; nothing is read from disk.
    virtual void setUp() = 0;
    void setFilepath(const QString& path) { filepath_ = path; }
    const QString& filepath() const { return filepath_; }
    // Reads the module's file; a failure leaves the module empty, and a file it
    // refused is never written over.
    virtual IoResult load() = 0;
    // Starts reading the file beside the caller, for load() to take; a module
    // without a reader of its own reads in load().
    virtual void startReading() {}
    // Called right before the data are packed; final strips the working keys.
    virtual void clean(bool final) = 0;
    // The module's root dictionary (its "FileId", "MasterPW", "ProgVersion").
    virtual Dict rootDictionary() = 0;
    // Packs the root dictionary for the next write: the packed length in bytes,
    // or the failure with its message.
    virtual IoValue<int64_t> pack() = 0;
    // Writes the module's file with the dictionary packed last (packed now
    // when nothing is pending).
    virtual IoResult writeFile(const QString& path, bool backup) = 0;
    // What writeFile would write, taken now (right after pack) so that it can be
    // written on another thread while the records change. A module that cannot
    // take it writes at once here.
    virtual std::unique_ptr<PreparedWrite> prepareWrite(const QString& path, bool backup)
    {
        return std::make_unique<SettledWrite>(writeFile(path, backup));
    }
    // The write of the module's file as the records are when it runs: taken
    // here, where the dictionary lives (its "FileId" given now), and run once
    // on another thread while nothing touches the records, or in a forked copy
    // of the process. A module that cannot defer it writes at once here.
    virtual std::unique_ptr<PreparedWrite> deferWrite(const QString& path, bool backup)
    {
        return std::make_unique<SettledWrite>(writeFile(path, backup));
    }
    // Whether deferWrite packs and writes wherever it is run (else it wrote at once).
    virtual bool defersWrites() const { return false; }
    // Save As: packs and writes a copy into another folder, in the form copies
    // are stored in, without ".old".
    virtual IoResult writeCopy(const QString& path) { return writeFile(path, false); }
    // Deferred re-sorting, counted down by every working tick.
    virtual void timer() {}
    // Re-encodes the pictures kept in the module's records (optimizeRecordImage)
    // and marks every record it changed; persons and articles have pictures.
    virtual void optimizePics() {}
    // The records of the module's main list (persons, articles, documents,
    // bookings), as the start's statistics line counts them.
    virtual int64_t recordCount() const = 0;

private:
    QString filepath_;
};
