#pragma once
// The large company every module's benchmarks work on. One generator, so
// that the figures of all modules speak of the same data. Persons, articles,
// documents and the bookkeeping.
#include "bookkeeping/records/BuchRecord.h"
#include "bookkeeping/records/KontoRecord.h"
#include "bookkeeping/records/ProfitRecord.h"
#include "core/files/IoResult.h"
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class Articles;
class Documents;
class BuchModule;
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
// rates, one in fifty in the other currency; every tenth booking's money
// account is the first one. The same seed gives the same books.
LargeBookkeeping makeBookkeeping(int bookings = largeCompanyBookings, uint32_t seed = 1);

// Puts the books into a bookkeeping module that was set up, as if it had read them.
void installBookkeeping(BuchModule& module, const LargeBookkeeping& books);
// The default books of makeBookkeeping, made once for the benchmark program.
const LargeBookkeeping& largeBookkeeping();
// The visible period set to the whole year.
void setPeriodYear(int year);
// The large books in a fresh bookkeeping module, the period the last year of them.
std::unique_ptr<BuchModule> freshLargeBooks();
// Fixed assets as the depreciation list keeps them: purchased over the ten
// years, 1 to 20 years, net 100.00 to 500,000.00 at 19 %, 7 % or no VAT, two
// in three set up, one in fifty in the other currency; into the table and
// the root dictionary's "AfaArray". The same seed gives the same assets.
constexpr int largeCompanyAssets = 1'000;
void addLargeCompanyAfa(Dict& root, int count = largeCompanyAssets, uint32_t seed = 1);
// Writes the books of makeBookkeeping(bookings) as the bookkeeping file at path.
IoResult writeLargeBookkeeping(const QString& path, int bookings = largeCompanyBookings);

constexpr int largeCompanyArticles = 200'000;
constexpr int largeCompanyArticleGroupCount = 30;

// Adds articles through the article store, as the program makes them: German
// names and info texts, numbers, units, 1 to 3 supplier entries (suppliers of
// the persons, with purchase scales), 5 sale price levels with quantity
// scales, customer rows (customers of the persons) for a tenth, a group row
// for some of those, a member list for a hundredth (bundles of earlier
// articles), stock, sales figures, groups (Links 1 ..
// largeCompanyArticleGroupCount), one in fifty in the other currency. The same
// seed gives the same articles.
void addLargeCompanyArticles(Articles& arts, const Persons& pers, int count, uint32_t seed = 1);

constexpr int largeCompanyDocuments = 100'000;
constexpr int largeCompanyDocumentFirstYear = 2021;
constexpr int largeCompanyDocumentYears = 5;

// Adds documents through the document store, as the program keeps them: over
// the five years from 2021 in date order, a third of them invoices, the rest
// offers, orders, confirmations, delivery notes, reminders, purchase orders,
// credit notes and letters; each for a person of the company with its
// customer number, name and address, a payment method, sometimes a document
// discount, a remark and a reference; 1 to 30 lines of its articles with
// their prices, VAT rates, purchase prices, price units, line discounts and
// bundle members (letters none); numbered per year (invoices also with
// invoice numbers) and with their totals. The same seed gives the same documents.
void addLargeCompanyDocuments(Documents& docs, const Persons& pers, const Articles& arts, int count,
                              uint32_t seed = 1);
// Appends an invoice of `lines` lines of the company's articles (as a large
// order is typed): two VAT rates, line discounts, some lines without the
// document discount, bundles with their members, a document discount of 3 %;
// dated today, without customer and form layout. Answers its index.
int addDocumentOfLines(Documents& docs, const Articles& arts, int lines = 500, uint32_t seed = 7);
// Writes documents of addLargeCompanyDocuments as the documents file at path.
IoResult writeLargeDocuments(const QString& path, const Persons& pers, const Articles& arts,
                             int count = largeCompanyDocuments);

// A long text of the company's customers, as a letter to them all would be:
// per person a heading with the name, a line of number, street, town and
// turnover at tab stops (the number in a colour) and a closing sentence in
// another font. The same seed gives the same text.
RichText makeCustomerLetterText(int persons, uint32_t seed = 1);
// That text as the RTF the program writes, cut at a paragraph to at most
// `bytes` (and close to it).
QByteArray makeLargeRtf(qsizetype bytes = 1024 * 1024, uint32_t seed = 1);

// Writes the company as a data folder the program opens ("Personen",
// "Artikel", "Fakturierung" and "Buchungen"). Documents -1: one per person.
// Articles -1: two per person. The failure's text, empty on success.
QString writeLargeCompany(const QString& folder, int persons = largeCompanyPersons,
                          int bookings = largeCompanyBookings, int articles = -1,
                          int documents = -1);

// A supplier's Datanorm price file of `count` articles numbered from firstNr
// (code page 850, CR LF, a final ^Z): an "A" and a "B" record per article and
// a "P" record for every tenth.
QByteArray makeLargeCompanyDatanorm(int count, int firstNr, uint32_t seed = 1);
// `count` orders of the shop's order service ("/orders/order"), numbered from
// firstOrderId: 1 to 5 lines of the company's articles at gross prices, a
// billing address in Germany, Austria, Switzerland or the Netherlands, one
// customer in three ordering again under an earlier e-mail address.
QByteArray makeShopOrders(const Articles& arts, int count, int64_t firstOrderId = 1, uint32_t seed = 1);

} // namespace bench
