#pragma once
#include "bookkeeping/invest/InvestSettings.h"
#include "core/values/Values.h"
#include "framework/store/DictStore.h"

#include <QString>

class Books;

// The look-through holdings of the funds: one record per security with
// "Pos", "ISIN", "Ticker", "Name", "Land", "Währung", "Klasse", "Sektor",
// "Börse", "CreateTime", its weight in percent in fund n under "WKN<n>"
// (n = 1 .. 14, a double), the computed "Summe" (whole currency units) and
// "Prozent", and its groups ("GroupIdxSet"). The records and their groups
// are kept in the bookkeeping file's root dictionary ("CompositionArray",
// "CompositionGroupArray", the list's settings in "CompositionBaseDic"
// with the funds' total value "vermoegen"), so the file is saved when the
// list changed (change flag "Composition").
// The records, searched by "Name" and "Land".
class CompositionRecords final : public DictStore {
public:
    CompositionRecords() : DictStore(QStringLiteral("Composition")) {}
    QString searchText(const Dict& record) const override;
};

class CompositionStore {
public:
    CompositionStore();
    // Works on the arrays of the root from now on (made where missing).
    void attach(const Dict& root);
    bool follows(const Dict& root) const { return attached_ && root_.sameAs(root); }

    CompositionRecords& records() { return records_; }
    const CompositionRecords& records() const { return records_; }
    DictStore& groups() { return groups_; }
    const DictStore& groups() const { return groups_; }
    const Dict& baseDic() const { return baseDic_; }
    double vermoegen() const;

private:
    friend struct CompositionSums;
    Dict root_;
    Dict baseDic_;
    bool attached_ = false;
    CompositionRecords records_;
    DictStore groups_;
};

// The weight key of the fund at position n (1 .. 14): "WKN<n>".
Key compositionWeightKey(int position);

// The fund position (1 .. 14) whose number the first six characters of the
// file's name are; 0 when no configured number matches.
int compositionFundPosition(const QString& fileName, const InvestSettings& settings);

// The first record not deleted whose "ISIN" is the given non-empty ISIN, or
// whose "Ticker" is the given non-empty ticker, or whose "Name" is the name
// ignoring case; -1 when none.
int searchComposition(const DictStore& records, const QString& isin, const QString& ticker, const QString& name);

struct CompositionImport {
    int lines = 0;    // lines taken
    int added = 0;    // new records
    int merged = 0;   // lines that gave their weight to a record there already
    int skipped = 0;  // lines whose weight is not a number (a header line)
};
// Takes the lines of one fund's composition file (fields separated by ";",
// in quotes where needed: ISIN, ticker, name, weight with "," or ".",
// country, currency, class, sector, exchange; lines end at CR or LF) as the
// weights of the fund at the position.
CompositionImport importCompositionText(CompositionStore& store, const QString& text, int position);

// "Summe" of every record: the sum over the funds of weight / 100 x the
// fund's value (the balance in whole units of the first account whose "WKN"
// is the fund's number), each step cut to whole units; "Prozent": its share
// of "vermoegen", the sum of the funds' values (none while that is 0).
// False when the last configured fund number has no account.
struct CompositionSums {
    static bool calcSum(CompositionStore& store, const Books& books, const InvestSettings& settings);
};

// The record's groups by name, joined by ", ".
QString compositionGroupNames(const DictStore& groups, const Dict& record);

// The info line over the selected records.
QString compositionInfoLine(const DictStore& records, const std::vector<int>& selected, int64_t shown);
