#pragma once
// The large company every module's benchmarks work on. One generator, so
// that the figures of all modules speak of the same data. Persons and the
// bookkeeping so far; articles and documents follow with their modules.
#include "bookkeeping/records/BuchRecord.h"
#include "bookkeeping/records/KontoRecord.h"
#include "bookkeeping/records/ProfitRecord.h"
#include "core/values/Values.h"

#include <cstdint>
#include <vector>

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

constexpr int largeCompanyBookings = 1'000'000;
constexpr int largeCompanyAccounts = 300;
constexpr int largeCompanyAccountGroups = 40;
constexpr int largeCompanyFirstYear = 2016;
constexpr int largeCompanyYears = 10;

// The bookkeeping as its data file holds it: the fixed-size records and
// their dictionaries, each record naming its dictionary by index.
struct LargeBookkeeping {
    std::vector<BuchRecord> bookings;
    Array bookingDicts;
    std::vector<KontoRecord> accounts;
    Array accountDicts;
    std::vector<ProfitRecord> groups;
    Array groupDicts;
};

// 40 account groups (4 of money accounts), 300 accounts (20 money accounts,
// 280 contra accounts of which 60 are income accounts, some with a private
// share, one the input-VAT account) and the bookings spread evenly over the
// ten years from 2016, in date order and numbered per year, at the seven VAT
// rates, one in fifty in the other currency. The same seed gives the same books.
LargeBookkeeping makeBookkeeping(int bookings = largeCompanyBookings, uint32_t seed = 1);

} // namespace bench
