#pragma once
// The large company every module's benchmarks work on. One generator, so
// that the figures of all modules speak of the same data. Persons so far;
// articles, documents and bookings follow with their modules.
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

class Persons;

namespace bench {

constexpr int largeCompanyPersons = 100'000;
constexpr int largeCompanyPersonGroupCount = 40;

// Adds persons through the person store, as the program makes them: one to
// three filled addresses each (the invoice address, often a delivery address
// or a contact person) with German names, streets, postcodes and towns; about
// one in five is a firm; numbers, groups (the five standard groups and the
// projects up to largeCompanyPersonGroupCount), turnover, bank, remarks and
// the other person keys. The same seed gives the same persons.
void addLargeCompanyPersons(Persons& pers, int count, uint32_t seed = 1);

// The person records of addLargeCompanyPersons in an array of their own.
Array makePersons(int count, uint32_t seed = 1);

// The person groups the persons belong to: the five standard groups and
// projects, Links 1 .. count.
Array makePersonGroups(int count = largeCompanyPersonGroupCount);

// Writes the company as a data folder the program opens ("Personen" so far;
// the program adds the files it lacks). The failure's text, empty on success.
QString writeLargeCompany(const QString& folder, int persons = largeCompanyPersons);

} // namespace bench
