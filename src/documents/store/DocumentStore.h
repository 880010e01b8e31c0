#pragma once
#include "documents/numbering/FaktNumbers.h"
#include "documents/numbering/IssuedRechNr.h"
#include "documents/store/FaktListFigures.h"
#include "documents/store/FaktRecord.h"
#include "framework/store/TableStore.h"

#include <memory>

// The documents of a company: the table of FaktRecords (entry 4 of
// recordLists) and their dictionaries ("FakturArray"). Besides what every
// store keeps it keeps the document and invoice numbers by year
// (FaktNumbers) and the invoice numbers of deleted documents (IssuedRechNr).
// An index is a record's place in the table; it moves when the table is
// sorted or a record is removed, so nothing holds a record pointer or an
// index across anything that can change the table.
class DocumentStore : public TableStore {
public:
    // table: the program's (entry 4 of recordLists) unless another is given.
    explicit DocumentStore(RecordListHeader* table = nullptr);
    ~DocumentStore() override;

    // The record at an index; null outside the table.
    FaktRecord* record(int index) const;
    // Whether the record at the index has that dictionary (without taking a copy of it).
    bool holdsAt(int index, const Dict& dict) const;
    // The dictionary and root the store works on from now on (a loaded file).
    void adopt(const Dict& root, const Array& faktArray);

    // Made when first asked for after the records were replaced (a load).
    const FaktNumbers& numbers() const;
    const IssuedRechNr& issuedRechNr() const { return issued_; }
    // What the document list reads of each document beside its record.
    const FaktListFigures& listFigures() const { return figures_; }
    FaktListFigures& listFigures() { return figures_; }
    // The record's bytes were written over (a template copied in, a record
    // received): what the store knows of it is taken anew.
    void recordRewritten(int index);

    // What the document list searches: remark, references, name, customer
    // number, the plain text of the info and additional texts, the
    // designations, texts and remarks of the lines and the order channel.
    QString searchText(const Dict& record) const override;

protected:
    void removeRecord(int index) override;
    // The table grows by a quarter of its size at least, so that appending to
    // a large table does not copy it every hundred records.
    int appendRecord(const Dict& record) override;

private:
    class Follower;
    void follow(int index);

    mutable FaktNumbers numbers_;
    mutable bool numbersStale_ = true;
    FaktListFigures figures_;
    IssuedRechNr issued_;
    std::unique_ptr<Follower> follower_;
};
