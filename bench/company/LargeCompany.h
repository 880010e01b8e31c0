#pragma once
// The large company every module's benchmarks work on, and a data folder of
// it that the program opens. Deterministic: the same seed gives the same company.
#include <QString>
#include <cstdint>

class Persons;

namespace bench {

struct LargeCompanySize {
    int persons = 100'000;
};

// Adds `count` persons through the person store: one to three filled
// addresses each (the invoice address, often a delivery address or a contact
// person), German names, streets, postcodes and towns, numbers, groups,
// turnover; about one in five is a firm.
void addLargeCompanyPersons(Persons& pers, int count, uint32_t seed = 1);

// Writes the company's data files into the folder ("Personen" so far); the
// program adds the files it lacks when it opens the folder. Answers the
// failure's text, empty on success. Needs initGlobals().
QString writeLargeCompany(const QString& folder, const LargeCompanySize& size = {});

} // namespace bench
