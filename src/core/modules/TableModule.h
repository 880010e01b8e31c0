#pragma once
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/modules/RecordModule.h"
#include "core/tables/ListKind.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

struct RecordListHeader;

// The oldest data version a module reads, and what it says of a file before it.
struct OldestReadableVersion {
    int64_t version = 0;  // 0: files of every version are read
    // The refusal: its first "%@" is the text of version, its second that of the file's version.
    QString message;
    bool betaInTexts = true;  // the version texts say " Beta" in a beta build
};

struct TableModuleOptions {
    bool clearMarksOnLoad = false;  // loading clears the mark bit of every record (the bookkeeping), on the reading thread
    // Tables written without their records (persons, articles) still read the
    // records of old files, which the module converts once after loading.
    bool readsLegacyRecords = false;
    // A file before this version is refused as soon as its tables are read,
    // before anything of it is unarchived or any step of the module runs on it;
    // like any refused file it is never written over, and its ".old" is offered.
    OldestReadableVersion oldest = {};
};

// A module whose data file holds some record tables of `recordLists` and its
// root dictionary. It stands in for the record modules that are not built
// yet, so that every company folder has its four data files from the start.
class TableModule : public RecordModule {
public:
    struct Table {
        ListKind kind;
        // Written with its record count. A table written without (persons and
        // articles keep their records in the dictionary) must hold none in a
        // file: one that does is refused as damaged.
        bool counted;
    };
    using Options = TableModuleOptions;

    // What a read holds before the module takes it: its own record tables
    // (in the module's order) and its unarchived dictionary.
    struct ReadData {
        std::span<const DataFileSlot> tables;
        Dict root;
        QString path;
        RecordListHeader* table(ListKind kind) const;
    };
    // A module's work on a read that touches nothing but the read (no
    // settings, no lists of the program): it runs on the reading thread once
    // the dictionary is unarchived, while its digest may still be made (what it
    // made is dropped when the digest fails), so that loaded() finds it done.
    // A file too old for the module never reaches it.
    // It is made on the main thread when the read starts.
    class ReadStep {
    public:
        virtual ~ReadStep() = default;
        virtual void run(ReadData& read) = 0;
    };

    TableModule(QString moduleName, std::vector<Table> tables, std::function<Dict()> freshRoot,
                Options options = {});
    ~TableModule() override;

    QString moduleName() const override { return name_; }
    void setUp() override;
    // Starts reading the file at filepath() on a thread of its own (its
    // tables, digest and dictionary, into memory of its own), so that load()
    // takes what was read; the module itself changes only in load(). A set-up
    // before that drops the read.
    void startReading() override;
    // Whether a read was started beside the caller and not taken yet.
    bool readingStarted() const { return reading_ != nullptr; }
    IoResult load() override;
    void clean(bool) override {}
    Dict rootDictionary() override { return root_; }
    IoValue<int64_t> pack() override;
    IoResult writeFile(const QString& path, bool backup) override;
    // The record tables copied and the dictionary packed now; written later, on any thread.
    std::unique_ptr<PreparedWrite> prepareWrite(const QString& path, bool backup) override;
    // Packed and written by whoever runs it, with a PackedRoot of its own.
    std::unique_ptr<PreparedWrite> deferWrite(const QString& path, bool backup) override;
    bool defersWrites() const override { return true; }
    // A copy names its first table again as the second one, with count 0.
    IoResult writeCopy(const QString& path) override;
    // The installation's default files are written without "FileId".
    IoResult writeDefaultFile(const QString& path);
    // The version word of the file read last, also of one refused for being
    // too old (0 when none was read that far).
    int64_t loadedVersion() const { return loadedVersion_; }
    // How long the steps of the last read took (the open benchmark shows them).
    struct ReadSteps {
        double readSeconds = 0;       // read, decrypted, checked and unarchived (on its thread)
        double unarchiveSeconds = 0;  // of that, unarchiving the dictionary
        double stepSeconds = 0;       // of that, the module's read step
        double digestSeconds = 0;     // of that, waiting for the dictionary's digest after the step
        double waitSeconds = 0;       // load() waiting for the read started beside it
        double loadedSeconds = 0;     // the tables taken and the module's checks and clean-up (loaded())
    };
    const ReadSteps& readSteps() const { return steps_; }

protected:
    // A module's own checks and clean-up of what was read, right after its
    // tables and root dictionary: a failure refuses the file like a damaged one.
    virtual IoResult loaded(const DataFileInfo& info);
    // The step for the next read (none by default).
    virtual std::unique_ptr<ReadStep> makeReadStep() const { return nullptr; }
    // The step that ran on the read being taken, while loaded() runs (else nullptr).
    ReadStep* readStepDone() const { return stepDone_; }

private:
    struct Reading;
    std::unique_ptr<Reading> prepareReading(const QString& path) const;
    IoResult readFile(const QString& path);
    // The tables of a write, the packed dictionary last; n receives how many.
    IoResult gather(const QString& path, bool giveFileId, bool copy,
                    DataFileSlot (&tableSlots)[containerformat::maxTables], size_t& n);
    IoResult refusedWrite(const QString& path) const;
    // The record tables of a write as they are now; answers how many.
    size_t recordSlots(bool copy, DataFileSlot (&tableSlots)[containerformat::maxTables]) const;
    class DeferredWrite;
    IoResult writeDeferred(const QString& path, bool backup, uint16_t day, const std::function<void(int64_t)>& packed) const;
    IoResult write(const QString& path, bool backup, bool giveFileId, bool copy);
    bool keepsRecords(const Table& table) const;

    QString name_;
    std::vector<Table> tables_;
    std::function<Dict()> freshRoot_;
    Options options_;
    std::vector<void*> arrays_;
    Dict root_;
    QString refusedPath_;  // a file refused when read: never written over
    PackedRoot pack_;                     // the dictionary packed for this module's writes
    RecordListHeader* packed_ = nullptr;  // what pack() made for the next write
    int64_t loadedVersion_ = 0;
    std::unique_ptr<Reading> reading_;  // a read started beside the caller
    ReadSteps steps_;
    ReadStep* stepDone_ = nullptr;
};
