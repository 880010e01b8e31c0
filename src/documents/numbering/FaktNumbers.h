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

    void clear();
    // The record's numbers, dates and deletion as they are now.
    void update(const Dict& dict, const FaktRecord& rec);
    void forget(const Dict& dict);

    // A document as it was last told: its dictionary and the Link of its record.
    struct Candidate {
        Dict dict;
        int64_t link = 0;
    };
    // The documents whose document (invoice) number is nr, as they were last
    // told; deleted ones are never listed.
    const std::vector<Candidate>& withFaktNr(int64_t nr) const;
    const std::vector<Candidate>& withRechNr(int64_t nr) const;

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
    void add(const Entry& e);
    void remove(const Entry& e);
    using ByNumber = std::unordered_map<int64_t, std::vector<Candidate>>;
    static void listIn(ByNumber& by, int64_t nr, const Candidate& c);
    static void unlistIn(ByNumber& by, int64_t nr, const Dict& d);

    QHash<const void*, Entry> entries_;  // by dictionary identity
    ByNumber byFaktNr_, byRechNr_;
    std::map<int, NumbersInUse> faktByYear_;
    NumbersInUse undated_, allFakt_;
    std::map<int, NumbersInUse> rechByYear_[int(RechSlot::Count)];
    NumbersInUse allRech_;
};
