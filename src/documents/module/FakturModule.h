#pragma once
#include "core/modules/TableModule.h"
#include "documents/store/Documents.h"

// The record module of the "Fakturierung" data file: the document table
// (256-byte FaktRecords), the always empty second table and the root
// dictionary with the document dictionaries and the module's lists. Loading
// refuses files before data version 13.0 and files whose records do not each
// name a dictionary of their own, converts older files once, fills the
// defaults and purges deleted documents. While it exists, its documents are
// the program's documents().
class FakturModule : public TableModule {
public:
    FakturModule();
    ~FakturModule() override;

    Documents& docs() { return docs_; }

    // A fresh, empty set-up (iniFakturForMandant).
    void setUp() override;
    IoResult load() override;
    // With final the bundle members' working keys and every document's
    // working keys go.
    void clean(bool final) override;
    int64_t recordCount() const override { return docs_.count(); }
    // The tick: the deferred re-sort after received documents.
    void timer() override;

    // The documents a new data folder starts with: no documents, the kinds and lists.
    void setUpDefaults();

    // The oldest data version a file may have to be read.
    static constexpr int64_t firstReadableVersion = 0x0D000000;

protected:
    IoResult loaded(const DataFileInfo& info) override;
    // The check, the reminders and the pass over every document run on the reading thread.
    std::unique_ptr<ReadStep> makeReadStep() const override;

private:
    Documents docs_;
};
