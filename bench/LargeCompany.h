#pragma once
// The large company every module's benchmarks work on. One generator, so
// that the figures of all modules speak of the same data. Persons so far;
// articles, documents and bookings follow with their modules.
#include "core/values/Values.h"

#include <cstdint>

namespace bench {

constexpr int largeCompanyPersons = 100'000;
constexpr int largeCompanyPersonGroupCount = 40;

// Person records as the person store keeps them: about 30 keys each ("Nr",
// "Link", "GroupIdxSet", turnover, bank, remarks, dates, ...) and an
// invoice and a delivery address of about 12 keys each in "PersAdrArray".
// The same seed gives the same records.
Array makePersons(int count, uint32_t seed = 1);

// The person groups the persons belong to (Links 1 .. count).
Array makePersonGroups(int count = largeCompanyPersonGroupCount);

} // namespace bench
