#pragma once
#include "contacts/store/PersonLoad.h"
#include "contacts/store/Persons.h"
#include "core/modules/TableModule.h"

#include <optional>

// The record module of the "Personen" data file: its persons, groups, payment
// methods and salutations (Persons), the two tables of old files (written
// empty), loading with the conversions of old files and saving. While it
// exists, its persons are the program's persons().
class PersonModule : public TableModule {
public:
    PersonModule();
    ~PersonModule() override;

    Persons& persons() { return persons_; }

    // A fresh, empty set-up (iniPersonForMandant).
    void setUp() override;
    // Reads "Personen": 0 on success, the container's failure, or a refusal of
    // data older than 13.0 (-1); the persons stay as set up after a failure.
    IoResult load() override;
    void clean(bool quit) override;
    void timer() override;
    int64_t recordCount() const override { return persons_.store().count(); }

    // The persons a new data folder starts with: an empty list with its
    // salutations, payment methods and groups.
    void setUpDefaults();

protected:
    IoResult loaded(const DataFileInfo& info) override;
    // The persons' own pass runs on the reading thread where it can.
    std::unique_ptr<ReadStep> makeReadStep() const override;

private:
    Persons persons_;
    std::optional<LoadedPersonNotes> tidied_;  // what the read's pass found
    PreparedSide prepared_;                     // and what it prepared for the store
};

// The oldest data version whose persons can be read (13.0).
constexpr int64_t oldestPersonDataVersion = 0xD000000;
