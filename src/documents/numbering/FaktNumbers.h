#pragma once
#include "core/values/Values.h"
#include "framework/store/NumbersInUse.h"

#include <QHash>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

struct FaktRecord;

// The document and invoice numbers of the documents that are not deleted,
// kept beside the table by year, so that numbering a document and the
// uniqueness checks never walk the table. The store tells it of every record
// that comes, changes or goes; a lookup checks each candidate against its
// record, so a record changed behind the store's back can be missed but never
// answered wrongly.
//
// Years: a document's year is that of its earliest kind date (undated
// documents count for the current year); its invoice numbers count for the
// years of its invoice date (kind 4), credit-note date (kind 9) and kind-11
// date, each kept apart because the setting "GutschriftRechNr" decides which
// of them count.
class FaktNumbers {
public:
    // The date slots an invoice number counts by.
    enum class RechSlot { Rechnung, Gutschrift, Kind12, Count };

    // A document as it was last told: its dictionary, the Link of its record
    // and the place it had then (a hint: the place moves when the table is sorted).
    struct Candidate {
        Dict dict;
        int64_t link = 0;
        int index = -1;
    };

    void clear();
    // Room for the numbers of n documents and more, so that gathering them
    // and the documents that follow do not rehash the indexes step by step.
    void reserve(int n);
    // The record's numbers, dates and deletion as they are now.
    void update(const Dict& dict, const FaktRecord& rec, int index);
    void forget(const Dict& dict);

    // The documents with the document number of the year (year 0: the undated
    // ones), of any year, or with the invoice number whose invoice or
    // credit-note date lies in the year, as they were last told. Each is
    // listed under its year alone, so that numbering a document lists it
    // once or twice. Deleted ones are never listed.
    const std::vector<Candidate>& withFaktNr(int64_t nr, int year) const;
    std::vector<Candidate> withFaktNrAnyYear(int64_t nr) const;
    const std::vector<Candidate>& withRechNr(int64_t nr, int year) const;

    // Document numbers of the dated documents of a year (none when there are
    // none), of the undated documents (which count for the current year) and
    // of every document.
    const NumbersInUse* faktNrs(int year) const;
    const NumbersInUse& undatedFaktNrs() const { return undated_; }
    const NumbersInUse& allFaktNrs() const { return allFakt_; }
    // Invoice numbers of documents whose slot date lies in the year, or of every document.
    const NumbersInUse* rechNrs(RechSlot slot, int year) const;
    const NumbersInUse& allRechNrs() const { return allRech_; }

private:
    struct Entry {
        Candidate doc;  // the dictionary held, so that its identity is not given to another record
        int64_t faktNr = 0, rechNr = 0;
        int faktYear = 0;  // 0: undated
        int rechYear[int(RechSlot::Count)] = {0, 0, 0};
    };
    using ByNumber = std::unordered_map<int64_t, std::vector<Candidate>>;
    static int64_t key(int64_t nr, int year) { return (int64_t(year) << 32) ^ int64_t(uint32_t(nr)); }
    void add(const Entry& e);
    void remove(const Entry& e);
    static void listIn(ByNumber& by, int64_t k, const Candidate& c);
    static void unlistIn(ByNumber& by, int64_t k, const Dict& d);
    static bool sameEntry(const Entry& a, const Entry& b);

    QHash<const void*, Entry> entries_;  // by dictionary identity
    ByNumber byFaktNr_, byRechNr_;  // by number and year
    std::map<int, NumbersInUse> faktByYear_;
    NumbersInUse undated_, allFakt_;
    std::map<int, NumbersInUse> rechByYear_[int(RechSlot::Count)];
    NumbersInUse allRech_;
};
